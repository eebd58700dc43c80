/*
 * Parses the host part of a URL into one of the Host alternatives and writes it back as text.
 * parse_host picks the path: brackets lead to the IPv6 parser, an opaque host is only checked and
 * percent-encoded, and any other host goes through domain_to_ascii, after which a last label that
 * looks like a number makes it an IPv4 address or an error. serialize_host chooses the writer by
 * the alternative held, so IP addresses come out in one uniform spelling whatever form was read.
 */
#include "web/host.h"

#include "web/idna.h"
#include "web/percent_encoding.h"
#include "web/utf8.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace pavo::web {

namespace {

    bool is_ascii_digit(char32_t c)
    {
        return c >= '0' && c <= '9';
    }

    // Gives -1 for anything but a hex digit, including the end marker parse_ipv6 reads past its
    // input.
    int hex_digit_value(char32_t c)
    {
        if (c >= '0' && c <= '9')
            return static_cast<int>(c - '0');
        if (c >= 'a' && c <= 'f')
            return static_cast<int>(c - 'a' + 10);
        if (c >= 'A' && c <= 'F')
            return static_cast<int>(c - 'A' + 10);
        return -1;
    }

    // The result has at least one part, and empty parts are kept: "a..b" gives "a", "" and "b".
    // parse_ipv4 relies on both when it looks at the last part.
    std::vector<std::string_view> split_on_dots(std::string_view input)
    {
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        while (true) {
            std::size_t const dot = input.find('.', start);
            if (dot == std::string_view::npos) {
                parts.push_back(input.substr(start));
                return parts;
            }
            parts.push_back(input.substr(start, dot - start));
            start = dot + 1;
        }
    }

    // Numbers beyond this can only be out of range, so parsing stops growing them.
    constexpr std::uint64_t ipv4_number_ceiling = std::uint64_t { 1 } << 40;

    // Reads one part by its prefix: "0x1f" is hexadecimal (31), "017" octal (15), "17" decimal. A
    // bare "0x" counts as 0, because nothing is left to read after the prefix; an empty part is no
    // number.
    std::optional<std::uint64_t> parse_ipv4_number(std::string_view input)
    {
        if (input.empty())
            return std::nullopt;
        unsigned radix = 10;
        if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
            input.remove_prefix(2);
            radix = 16;
        } else if (input.size() >= 2 && input[0] == '0') {
            input.remove_prefix(1);
            radix = 8;
        }
        std::uint64_t value = 0;
        for (char const c : input) {
            int const digit = hex_digit_value(static_cast<unsigned char>(c));
            if (digit < 0 || static_cast<unsigned>(digit) >= radix)
                return std::nullopt;
            // Once at the ceiling the value stays there, so a digit string of any length cannot
            // wrap round to a small number that would pass the range checks.
            value = std::min(value * radix + static_cast<unsigned>(digit), ipv4_number_ceiling);
        }
        return value;
    }

    bool ends_in_number(std::string_view input)
    {
        if (input.empty())
            return false;
        // A single trailing dot closes the last label rather than starting an empty one.
        if (input.back() == '.')
            input.remove_suffix(1);
        std::size_t const dot = input.rfind('.');
        std::string_view const last = dot == std::string_view::npos ? input : input.substr(dot + 1);
        if (!last.empty() && std::ranges::all_of(last, [](char c) { return c >= '0' && c <= '9'; }))
            return true;
        // Catches the hexadecimal form, such as "0x1f", which the digit test misses.
        return parse_ipv4_number(last).has_value();
    }

    // The check runs on the raw input, and "%" is not among the characters it refuses. An empty
    // input gives EmptyHost, whereas parse_host refuses an empty domain.
    std::expected<Host, UrlError> parse_opaque_host(std::string_view input)
    {
        if (std::ranges::any_of(
                input, [](char c) { return is_forbidden_host_code_point(static_cast<unsigned char>(c)); }))
            return std::unexpected(UrlError::InvalidDomainCharacter);
        std::string text = percent_encode(input, EncodeSet::C0Control);
        if (text.empty())
            return EmptyHost {};
        return OpaqueHost { std::move(text) };
    }

    void append_hex(std::string& out, std::uint16_t value)
    {
        constexpr char digits[] = "0123456789abcdef";
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            unsigned const nibble = (value >> shift) & 0xFu;
            // Leading zeros are skipped, but the last digit is written regardless: 0x00a0 gives
            // "a0" and 0 gives "0".
            if (nibble != 0 || started || shift == 0) {
                out.push_back(digits[nibble]);
                started = true;
            }
        }
    }

    std::string serialize_ipv6(Ipv6Host const& host)
    {
        // The first longest run of two or more zero pieces is written as "::".
        int compress = -1;
        // Starting at 1 keeps a lone zero piece from being shortened; the strict comparison below
        // lets the first of equally long runs win.
        int best_length = 1;
        for (int i = 0; i < 8;) {
            if (host.pieces[i] != 0) {
                ++i;
                continue;
            }
            int j = i;
            while (j < 8 && host.pieces[j] == 0)
                ++j;
            if (j - i > best_length) {
                best_length = j - i;
                compress = i;
            }
            i = j;
        }
        std::string out = "[";
        bool ignore_zero = false;
        for (int i = 0; i < 8; ++i) {
            if (ignore_zero && host.pieces[i] == 0)
                continue;
            ignore_zero = false;
            if (i == compress) {
                // After an earlier piece its own ":" is already written, so one more completes the
                // "::". Pieces 1, six zeros, 1 give "[1::1]".
                out += i == 0 ? "::" : ":";
                ignore_zero = true;
                continue;
            }
            append_hex(out, host.pieces[i]);
            if (i != 7)
                out.push_back(':');
        }
        out.push_back(']');
        return out;
    }

    std::string serialize_ipv4(std::uint32_t address)
    {
        std::string out;
        for (int shift = 24; shift >= 0; shift -= 8) {
            out += std::to_string((address >> shift) & 0xFFu);
            if (shift != 0)
                out.push_back('.');
        }
        return out;
    }

} // namespace

bool is_forbidden_host_code_point(char32_t c)
{
    switch (c) {
    case 0x00:
    case 0x09:
    case 0x0A:
    case 0x0D:
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
        return true;
    default:
        return false;
    }
}

bool is_forbidden_domain_code_point(char32_t c)
{
    return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// Accepts one to four parts, the last of which fills all the bytes the others leave: "127.1" is
// 127.0.0.1. Fails on an empty part, apart from the one after a single trailing dot.
std::expected<std::uint32_t, UrlError> parse_ipv4(std::string_view input)
{
    auto parts = split_on_dots(input);
    if (parts.back().empty() && parts.size() > 1)
        parts.pop_back();
    if (parts.size() > 4)
        return std::unexpected(UrlError::InvalidIpv4Address);
    std::vector<std::uint64_t> numbers;
    for (std::string_view const part : parts) {
        auto const number = parse_ipv4_number(part);
        if (!number)
            return std::unexpected(UrlError::InvalidIpv4Address);
        numbers.push_back(*number);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255)
            return std::unexpected(UrlError::InvalidIpv4Address);
    }
    // The last of n parts covers 5 - n bytes: with two parts it must be below 2^24, with four
    // below 256.
    std::uint64_t const limit = std::uint64_t { 1 } << (8 * (5 - numbers.size()));
    if (numbers.back() >= limit)
        return std::unexpected(UrlError::InvalidIpv4Address);
    std::uint64_t address = numbers.back();
    // Part i goes into byte i counted from the top. For "127.1" that is 1 + (127 << 24).
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        address += numbers[i] << (8 * (3 - i));
    return static_cast<std::uint32_t>(address);
}

// Expects the text without its brackets. Pieces are filled from the left, and compress remembers
// the index just after a "::"; the pieces read after it are moved to the right end once the whole
// input is consumed.
std::expected<Ipv6Host, UrlError> parse_ipv6(std::string_view input)
{
    Ipv6Host result;
    auto& address = result.pieces;
    std::size_t piece_index = 0;
    std::optional<std::size_t> compress;
    std::size_t pointer = 0;
    auto const at = [&](std::size_t i) -> char32_t {
        // Reading past the end gives a value that is no character, so the look-ahead below needs
        // no bounds checks.
        return i < input.size() ? static_cast<unsigned char>(input[i]) : char32_t { 0xFFFFFFFF };
    };
    auto const fail = std::unexpected(UrlError::InvalidIpv6Address);

    if (at(pointer) == ':') {
        if (at(pointer + 1) != ':')
            return fail;
        pointer += 2;
        // The "::" takes up one piece itself, which stays zero; the others it stands for appear in
        // the final move.
        ++piece_index;
        compress = piece_index;
    }
    while (pointer < input.size()) {
        if (piece_index == 8)
            return fail;
        if (at(pointer) == ':') {
            if (compress)
                return fail;
            ++pointer;
            ++piece_index;
            compress = piece_index;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        while (length < 4 && hex_digit_value(at(pointer)) >= 0) {
            value = value * 0x10 + static_cast<unsigned>(hex_digit_value(at(pointer)));
            ++pointer;
            ++length;
        }
        if (at(pointer) == '.') {
            if (length == 0)
                return fail;
            // The digits just read as hexadecimal belong to a dotted IPv4 tail, so they are read
            // again as decimal.
            pointer -= length;
            // The IPv4 tail fills two pieces, so it can start at piece 6 at the latest.
            if (piece_index > 6)
                return fail;
            std::size_t numbers_seen = 0;
            while (pointer < input.size()) {
                std::optional<unsigned> ipv4_piece;
                if (numbers_seen > 0) {
                    if (at(pointer) == '.' && numbers_seen < 4)
                        ++pointer;
                    else
                        return fail;
                }
                if (!is_ascii_digit(at(pointer)))
                    return fail;
                while (is_ascii_digit(at(pointer))) {
                    unsigned const number = at(pointer) - '0';
                    if (!ipv4_piece)
                        ipv4_piece = number;
                    else if (*ipv4_piece == 0)
                        return fail;
                    else
                        ipv4_piece = *ipv4_piece * 10 + number;
                    if (*ipv4_piece > 255)
                        return fail;
                    ++pointer;
                }
                // Two numbers share one piece, the first in the high byte: "1.2" gives 0x0102. The
                // index therefore advances after the second and the fourth.
                address[piece_index] = static_cast<std::uint16_t>(address[piece_index] * 0x100 + *ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4)
                    ++piece_index;
            }
            if (numbers_seen != 4)
                return fail;
            break;
        }
        if (at(pointer) == ':') {
            ++pointer;
            // A single ":" must have something after it: "1:" fails, while "1::" goes on to the
            // compression branch.
            if (pointer >= input.size())
                return fail;
        } else if (pointer < input.size()) {
            return fail;
        }
        address[piece_index] = static_cast<std::uint16_t>(value);
        ++piece_index;
    }
    if (compress) {
        // Swaps the pieces after the "::" to the end, last one first, and leaves zeros in between.
        // For "::1", compress is 1 and piece_index 2, so one swap moves the 1 from piece 1 to
        // piece 7.
        std::size_t swaps = piece_index - *compress;
        piece_index = 7;
        while (piece_index != 0 && swaps > 0) {
            std::swap(address[piece_index], address[*compress + swaps - 1]);
            --piece_index;
            --swaps;
        }
    } else if (piece_index != 8) {
        // Without a "::", all eight pieces must have been written; this also refuses an empty
        // input.
        return fail;
    }
    return result;
}

std::expected<Host, UrlError> parse_host(std::string_view input, HostKind kind)
{
    if (!input.empty() && input.front() == '[') {
        if (input.back() != ']' || input.size() < 2)
            return std::unexpected(UrlError::InvalidIpv6Address);
        auto parsed = parse_ipv6(input.substr(1, input.size() - 2));
        if (!parsed)
            return std::unexpected(parsed.error());
        return *parsed;
    }
    if (kind == HostKind::Opaque)
        return parse_opaque_host(input);
    if (input.empty())
        return std::unexpected(UrlError::EmptyHost);
    // The domain is the percent-decoded bytes read again as UTF-8, which
    // changes nothing in the usual host of plain ASCII without a "%".
    bool const plain
        = std::ranges::none_of(input, [](char c) { return c == '%' || static_cast<unsigned char>(c) >= 0x80; });
    auto ascii = plain ? domain_to_ascii(input) : domain_to_ascii(utf8_sanitize(percent_decode(input)));
    if (!ascii)
        return std::unexpected(ascii.error());
    // Tested on the converted name, so a number spelled with percent escapes is recognised too.
    // From here on a failure is final: "a.1" is an error, not a domain.
    if (ends_in_number(*ascii)) {
        auto const address = parse_ipv4(*ascii);
        if (!address)
            return std::unexpected(address.error());
        return Ipv4Host { *address };
    }
    return DomainHost { std::move(*ascii) };
}

std::string serialize_host(Host const& host)
{
    struct Serializer {
        std::string operator()(DomainHost const& h) const { return h.ascii; }
        std::string operator()(Ipv4Host const& h) const { return serialize_ipv4(h.address); }
        std::string operator()(Ipv6Host const& h) const { return serialize_ipv6(h); }
        std::string operator()(OpaqueHost const& h) const { return h.text; }
        std::string operator()(EmptyHost const&) const { return {}; }
    };
    return std::visit(Serializer {}, host);
}

} // namespace pavo::web
