/*
 * Decodes, checks, repairs and encodes UTF-8. next_sequence alone judges what is well formed:
 * decoding, validation and sanitizing walk their input with it and step by the length it returns,
 * so they agree on where a malformed sequence ends. Encoding is separate: utf8_encode hands code
 * points one at a time to append_utf8, which picks the number of bytes from the value's size.
 */
#include "web/utf8.h"

#include <cstdint>

namespace pavo::web {

namespace {

    constexpr char32_t replacement = 0xFFFD;

    struct Sequence {
        std::size_t length;
        bool valid;
    };

    // The sequence starting at `at`: its length when well formed, otherwise the
    // length of its maximal ill-formed prefix (which one U+FFFD replaces).
    Sequence next_sequence(std::string_view bytes, std::size_t at)
    {
        auto const lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80)
            return { 1, true };

        std::size_t continuations = 0;
        // These bounds apply to the next continuation byte. Some lead bytes narrow them for the
        // second byte, which is enough to rule out overlong forms, surrogates and values past
        // U+10FFFF before any code point is computed.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuations = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuations = 2;
            if (lead == 0xE0)
                low = 0xA0; // below is overlong
            if (lead == 0xED)
                high = 0x9F; // above are the surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuations = 3;
            if (lead == 0xF0)
                low = 0x90; // below is overlong
            if (lead == 0xF4)
                high = 0x8F; // above is past U+10FFFF
        } else {
            // A stray continuation byte, C0, C1 or F5 to FF. The length is still 1, so the
            // callers' loops move on.
            return { 1, false };
        }

        std::size_t length = 1;
        for (std::size_t i = 0; i < continuations; ++i) {
            if (at + length >= bytes.size())
                return { length, false };
            auto const byte = static_cast<unsigned char>(bytes[at + length]);
            // The offending byte is not counted, so it is read again as a possible lead: E2 41
            // decodes to U+FFFD and then "A".
            if (byte < low || byte > high)
                return { length, false };
            // Only the second byte can have a narrowed range; later ones take the full 80 to BF.
            low = 0x80;
            high = 0xBF;
            ++length;
        }
        return { length, true };
    }

} // namespace

std::u32string utf8_decode(std::string_view bytes)
{
    std::u32string out;
    // Each sequence yields one code point from at least one byte, so this is an upper bound.
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        auto const sequence = next_sequence(bytes, at);
        if (!sequence.valid) {
            out.push_back(replacement);
        } else if (sequence.length == 1) {
            out.push_back(static_cast<unsigned char>(bytes[at]));
        } else {
            // The lead byte keeps 7 - length payload bits; each continuation 6.
            char32_t code_point = static_cast<unsigned char>(bytes[at]) & (0x7Fu >> sequence.length);
            // For E2 82 AC the lead leaves 2, the next byte makes 0x82, and the last makes 0x20AC.
            for (std::size_t i = 1; i < sequence.length; ++i)
                code_point = (code_point << 6) | (static_cast<unsigned char>(bytes[at + i]) & 0x3Fu);
            out.push_back(code_point);
        }
        at += sequence.length;
    }
    return out;
}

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

std::string utf8_sanitize(std::string_view bytes)
{
    std::string out;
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

void append_utf8(std::string& out, char32_t code_point)
{
    auto const put = [&out](std::uint32_t byte) { out.push_back(static_cast<char>(static_cast<std::uint8_t>(byte))); };
    if (code_point < 0x80) {
        put(code_point);
    } else if (code_point < 0x800) {
        put(0xC0u | (code_point >> 6));
        put(0x80u | (code_point & 0x3Fu));
    } else if (code_point < 0x10000) {
        // U+20AC gives E2, then 82, then AC.
        put(0xE0u | (code_point >> 12));
        put(0x80u | ((code_point >> 6) & 0x3Fu));
        put(0x80u | (code_point & 0x3Fu));
    } else {
        put(0xF0u | (code_point >> 18));
        put(0x80u | ((code_point >> 12) & 0x3Fu));
        put(0x80u | ((code_point >> 6) & 0x3Fu));
        put(0x80u | (code_point & 0x3Fu));
    }
}

std::string utf8_encode(std::u32string_view code_points)
{
    std::string out;
    out.reserve(code_points.size());
    for (char32_t const c : code_points)
        append_utf8(out, c);
    return out;
}

} // namespace pavo::web
