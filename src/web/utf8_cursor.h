#pragma once

#include <cstddef>
#include <string_view>

namespace pavo::web::utf8 {

inline constexpr char32_t invalid = 0xFFFFFFFF;

// Decodes the code point at `pos` and moves `pos` past it. A malformed
// sequence gives `invalid` and moves past one byte.
inline char32_t next(std::string_view text, std::size_t& pos)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || pos + length > text.size()) {
        ++pos;
        return invalid;
    }
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        unsigned char continuation = byte(pos + i);
        if ((continuation & 0xC0) != 0x80) {
            ++pos;
            return invalid;
        }
        c = (c << 6) | (continuation & 0x3F);
    }
    constexpr char32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return invalid;
    }
    pos += length;
    return c;
}

} // namespace pavo::web::utf8
