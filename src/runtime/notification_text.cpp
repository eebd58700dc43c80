/*
 * Prepares a page's text for a desktop notification in two independent steps. bounded_plain_text
 * walks the bytes one UTF-8 sequence at a time, lets sequence_length tell a well-formed one from a
 * stray byte, and counts the characters it keeps against the bound. escape_markup lengthens the
 * text, so it belongs after the bound: a cut made later could fall inside an entity.
 */
#include "runtime/notification_text.h"

#include <algorithm>
#include <cstdint>

namespace pavo::runtime {
namespace {

    constexpr std::string_view replacement = "\uFFFD";

    // The length of the well-formed UTF-8 sequence at the start of `text`, or
    // 0 when it does not start with one (overlong forms, surrogates and values
    // above U+10FFFF are not well formed).
    std::size_t sequence_length(std::string_view text)
    {
        auto const byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
        auto const continuation = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
        // Reads the first byte unchecked, so `text` must not be empty; the loop in
        // bounded_plain_text sees to that.
        std::uint8_t const lead = byte(0);
        if (lead < 0x80)
            return 1;
        if (lead >= 0xC2 && lead <= 0xDF)
            return continuation(1) ? 2 : 0;
        if (lead >= 0xE0 && lead <= 0xEF) {
            if (!continuation(1) || !continuation(2))
                return 0;
            // E0 80..9F would spell a value below U+0800, which fits in two bytes, and ED A0 is
            // where the surrogates begin (ED A0 80 is U+D800).
            if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F))
                return 0;
            return 3;
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
            if (!continuation(1) || !continuation(2) || !continuation(3))
                return 0;
            if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F))
                return 0;
            return 4;
        }
        return 0;
    }

} // namespace

std::string bounded_plain_text(std::string_view text, std::size_t max_chars)
{
    std::string out;
    out.reserve(std::min(text.size(), max_chars * 4));
    std::size_t chars = 0;
    // Where the text stood after max_chars - 1 characters: the cut goes there.
    std::size_t cut = 0;
    while (!text.empty()) {
        std::size_t const length = sequence_length(text);
        std::string_view const character = length ? text.substr(0, length) : replacement;
        // A bad sequence costs one byte, not its whole length: E2 82 41 becomes two replacement
        // characters and then "A".
        text.remove_prefix(length ? length : 1);
        // NULs are dropped before the count, so they neither use up the bound nor cause a cut.
        if (character == std::string_view("\0", 1))
            continue;
        // Only a character beyond the bound leads here, so a text of exactly max_chars stays
        // whole. With max_chars 4, "abcde" has its cut at 3 and ends as "abc" and the ellipsis.
        if (chars == max_chars) {
            out.resize(cut);
            if (max_chars > 0)
                out += ellipsis;
            return out;
        }
        out += character;
        ++chars;
        if (chars + 1 == max_chars)
            cut = out.size();
    }
    return out;
}

std::string escape_markup(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char const c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace pavo::runtime
