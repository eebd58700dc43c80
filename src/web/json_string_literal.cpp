/*
 * Builds the quoted literal in one pass over the bytes, after a UTF-8 check up front that leaves
 * the loop itself with no failure case.
 */
#include "web/json_string_literal.h"

#include "web/utf8.h"

#include <cstdint>

namespace pavo::web {

std::optional<std::string> json_string_literal(std::string_view text)
{
    static constexpr char hex_digits[] = "0123456789abcdef";
    if (!is_valid_utf8(text))
        return std::nullopt;
    std::string literal;
    literal.reserve(text.size() + 2);
    literal.push_back('"');
    for (char const byte : text) {
        // The unsigned copy matters: where char is signed, a UTF-8 byte such as 0xC3 would be
        // negative, pass the test below 0x20 and be escaped.
        auto const c = static_cast<std::uint8_t>(byte);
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
                literal.push_back(byte);
            }
        }
    }
    literal.push_back('"');
    return literal;
}

} // namespace pavo::web
