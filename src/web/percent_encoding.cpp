/*
 * Percent-encodes and decodes URL bytes. The rules of the encode sets become lookup tables at
 * compile time, and in_encode_set only reads them. Both append functions decide through that
 * lookup, and percent_encode wraps the one for strings. Decoding knows no sets: it turns back
 * whatever well-formed triplet it meets.
 */
#include "web/percent_encoding.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace pavo::web {

namespace {

    // Has to be right for printable ASCII only, since the table builder adds the other bytes
    // itself; hence C0Control can answer false. Larger sets recurse into smaller ones, so '#'
    // under Component is found by way of Userinfo, Path and Query.
    constexpr bool in_set_ascii(unsigned char c, EncodeSet set)
    {
        switch (set) {
        case EncodeSet::C0Control:
            return false;
        case EncodeSet::Fragment:
            return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
        case EncodeSet::Query:
            return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
        case EncodeSet::SpecialQuery:
            return c == '\'' || in_set_ascii(c, EncodeSet::Query);
        case EncodeSet::Path:
            return c == '?' || c == '^' || c == '`' || c == '{' || c == '}' || in_set_ascii(c, EncodeSet::Query);
        case EncodeSet::Userinfo:
            return c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || (c >= '[' && c <= '^') || c == '|'
                || in_set_ascii(c, EncodeSet::Path);
        case EncodeSet::Component:
            // '$' to '&' takes in '%', so from this set upwards text that is already encoded gets
            // encoded again: "%20" becomes "%2520". The smaller sets leave '%' alone.
            return (c >= '$' && c <= '&') || c == '+' || c == ',' || in_set_ascii(c, EncodeSet::Userinfo);
        case EncodeSet::FormUrlencoded:
            return c == '!' || (c >= '\'' && c <= ')') || c == '~' || in_set_ascii(c, EncodeSet::Component);
        }
        return false;
    }

    // Counts on FormUrlencoded being the last enumerator; a set added after it would have no
    // table, and in_encode_set would index past the end.
    constexpr std::size_t set_count = static_cast<std::size_t>(EncodeSet::FormUrlencoded) + 1;

    // One membership table per set, built at compile time from the rules above:
    // every URL component byte goes through one of these.
    constexpr auto membership = [] {
        std::array<std::array<bool, 256>, set_count> tables {};
        for (std::size_t set = 0; set < set_count; ++set) {
            for (std::size_t byte = 0; byte < 256; ++byte) {
                tables[set][byte] = byte < 0x20 || byte > 0x7E
                    || in_set_ascii(static_cast<unsigned char>(byte), static_cast<EncodeSet>(set));
            }
        }
        return tables;
    }();

    constexpr char hex_upper[] = "0123456789ABCDEF";

} // namespace

bool in_encode_set(unsigned char byte, EncodeSet set)
{
    return membership[static_cast<std::size_t>(set)][byte];
}

void append_percent_encoded(std::string& out, unsigned char byte, EncodeSet set)
{
    if (!in_encode_set(byte, set)) {
        out.push_back(static_cast<char>(byte));
        return;
    }
    out.push_back('%');
    out.push_back(hex_upper[byte >> 4]);
    out.push_back(hex_upper[byte & 0x0F]);
}

void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set)
{
    auto const needs_encoding = [set](char byte) { return in_encode_set(static_cast<unsigned char>(byte), set); };
    while (!bytes.empty()) {
        // For "a b" with Query, run is 1: "a" is copied, the space becomes "%20", and two bytes
        // are dropped before the next round.
        auto const run = static_cast<std::size_t>(std::ranges::find_if(bytes, needs_encoding) - bytes.begin());
        out.append(bytes.substr(0, run));
        if (run == bytes.size())
            return;
        append_percent_encoded(out, static_cast<unsigned char>(bytes[run]), set);
        bytes.remove_prefix(run + 1);
    }
}

std::string percent_encode(std::string_view utf8, EncodeSet set)
{
    std::string out;
    out.reserve(utf8.size());
    append_percent_encoded(out, utf8, set);
    return out;
}

std::string percent_decode(std::string_view input)
{
    std::string out;
    out.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        // The bound makes sure both digits exist, so a trailing "%4" is copied unchanged. Decoded
        // output is not scanned again: "%2541" gives "%41", not "A".
        if (input[i] == '%' && i + 2 < input.size() && hex_digit_value(input[i + 1]) >= 0
            && hex_digit_value(input[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_digit_value(input[i + 1]) * 16 + hex_digit_value(input[i + 2])));
            i += 2;
        } else {
            out.push_back(input[i]);
        }
    }
    return out;
}

} // namespace pavo::web
