#pragma once

#include <string>
#include <string_view>

namespace pavo::web {

// The URL Standard's percent-encode sets, each a superset of the one before
// it except that the query sets and the fragment set branch from C0 control.
enum class EncodeSet {
    C0Control,
    Fragment,
    Query,
    SpecialQuery,
    Path,
    Userinfo,
    Component,
    FormUrlencoded,
};

// Every set holds all bytes outside printable ASCII, so encoding a code point
// is the same as encoding each byte of its UTF-8 form: the encoders take bytes.
bool in_encode_set(unsigned char byte, EncodeSet set);

void append_percent_encoded(std::string& out, unsigned char byte, EncodeSet set);
// The same for every byte of `bytes`, copying the runs that need no encoding at once.
void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set);

// Percent-encodes valid UTF-8 with the set.
std::string percent_encode(std::string_view utf8, EncodeSet set);

// The value of a hexadecimal digit of either case, or -1 for any other character.
constexpr int hex_digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decodes bytes; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view input);

} // namespace pavo::web
