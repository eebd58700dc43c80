#include "web/json_string_literal.h"

#include <cstdint>

namespace pavo::web {
namespace {

    // Length of the well-formed UTF-8 sequence starting at `index`, or 0.
    std::size_t utf8_sequence_length(std::string_view text, std::size_t index)
    {
        auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
        std::uint8_t const lead = byte(index);
        if (lead < 0x80)
            return 1;
        std::size_t length = 0;
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // overlong
            if (lead == 0xED)
                high = 0x9F; // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90; // overlong
            if (lead == 0xF4)
                high = 0x8F; // above U+10FFFF
        } else {
            return 0;
        }
        if (index + length > text.size())
            return 0;
        if (byte(index + 1) < low || byte(index + 1) > high)
            return 0;
        for (std::size_t i = 2; i < length; ++i) {
            if (byte(index + i) < 0x80 || byte(index + i) > 0xBF)
                return 0;
        }
        return length;
    }

} // namespace

std::optional<std::string> json_string_literal(std::string_view text)
{
    static constexpr char hex_digits[] = "0123456789abcdef";
    std::string literal;
    literal.reserve(text.size() + 2);
    literal.push_back('"');
    for (std::size_t i = 0; i < text.size();) {
        auto const c = static_cast<std::uint8_t>(text[i]);
        if (c >= 0x80) {
            std::size_t const length = utf8_sequence_length(text, i);
            if (length == 0)
                return std::nullopt;
            literal.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
        case '"':
            literal += "\\\"";
            break;
        case '\\':
            literal += "\\\\";
            break;
        case '\b':
            literal += "\\b";
            break;
        case '\f':
            literal += "\\f";
            break;
        case '\n':
            literal += "\\n";
            break;
        case '\r':
            literal += "\\r";
            break;
        case '\t':
            literal += "\\t";
            break;
        default:
            if (c < 0x20) {
                literal += "\\u00";
                literal.push_back(hex_digits[c >> 4]);
                literal.push_back(hex_digits[c & 0xF]);
            } else {
                literal.push_back(static_cast<char>(c));
            }
        }
        ++i;
    }
    literal.push_back('"');
    return literal;
}

} // namespace pavo::web
