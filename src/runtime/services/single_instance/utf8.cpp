/*
 * Checks and repairs UTF-8 with one shared decoder step. next_sequence judges the bytes at a
 * position and says how many belong together; is_valid_utf8 stops at the first bad group, while
 * to_valid_utf8 replaces it and goes on. The reported length is at least 1, so both loops advance.
 */
#include "runtime/services/single_instance/utf8.h"

#include <cstddef>

namespace pavo::runtime::single_instance {

namespace {

    struct Sequence {
        std::size_t length;
        bool valid;
    };

    // The sequence starting at `at`: its length when well formed, otherwise the
    // length of its maximal ill-formed prefix (so one U+FFFD replaces it).
    Sequence next_sequence(std::string_view bytes, std::size_t at)
    {
        // Plain char may be signed, in which case bytes from 0x80 up would compare as negative
        // numbers.
        auto const lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80)
            return { 1, true };

        std::size_t continuations = 0;
        // The range allowed for the next byte; some lead bytes narrow it for the first
        // continuation only.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuations = 1;
        } else if (lead == 0xE0) {
            continuations = 2;
            low = 0xA0; // below is overlong
        } else if (lead == 0xED) {
            continuations = 2;
            high = 0x9F; // above are the surrogates
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            continuations = 2;
        } else if (lead == 0xF0) {
            continuations = 3;
            low = 0x90; // below is overlong
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            continuations = 3;
        } else if (lead == 0xF4) {
            continuations = 3;
            high = 0x8F; // above is past U+10FFFF
        } else {
            // Stray continuation bytes, 0xC0, 0xC1 and 0xF5 upwards cannot start a sequence, so
            // one byte is skipped.
            return { 1, false };
        }

        std::size_t length = 1;
        for (std::size_t i = 0; i < continuations; ++i) {
            if (at + length >= bytes.size())
                return { length, false };
            auto const byte = static_cast<unsigned char>(bytes[at + length]);
            // The offending byte is left out of the length because it may start a sequence itself:
            // E2 82 41 gives length 2, then 41 is read as the letter A.
            if (byte < low || byte > high)
                return { length, false };
            // Later continuation bytes have the full range again.
            low = 0x80;
            high = 0xBF;
            ++length;
        }
        return { length, true };
    }

} // namespace

bool is_valid_utf8(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        auto const sequence = next_sequence(bytes, at);
        if (!sequence.valid)
            return false;
        at += sequence.length;
    }
    return true;
}

std::string to_valid_utf8(std::string_view bytes)
{
    std::string out;
    // Only a first estimate: a single bad byte grows to the three bytes of U+FFFD.
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        auto const sequence = next_sequence(bytes, at);
        if (sequence.valid)
            out.append(bytes.substr(at, sequence.length));
        else
            out.append("\xEF\xBF\xBD");
        at += sequence.length;
    }
    return out;
}

} // namespace pavo::runtime::single_instance
