#include "web/url_simple_parser.h"

#include "web/percent_encoding.h"
#include "web/url_parser.h"
#include "web/url_record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>

namespace pavo::web {

namespace {

    // What each byte may be, where it stands, for the serialization to be a
    // copy of the input: a byte that would be percent-encoded, mapped or
    // trimmed is not in any class, and sends the input to the full parser.
    enum ByteClass : std::uint8_t {
        scheme_byte = 1 << 0,
        host_byte = 1 << 1,
        path_byte = 1 << 2,
        special_query_byte = 1 << 3,
        query_byte = 1 << 4,
        fragment_byte = 1 << 5,
        opaque_path_byte = 1 << 6,
    };

    bool is_alpha(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }

    bool is_digit(char c)
    {
        return c >= '0' && c <= '9';
    }

    char lower(char c)
    {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }

    std::array<std::uint8_t, 256> const byte_classes = [] {
        std::array<std::uint8_t, 256> classes {};
        for (unsigned b = 0x21; b <= 0x7E; ++b) {
            auto const byte = static_cast<unsigned char>(b);
            char const c = static_cast<char>(b);
            unsigned bits = 0;
            if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.')
                bits |= scheme_byte;
            if (is_alpha(c) || is_digit(c) || c == '-' || c == '.' || c == '_')
                bits |= host_byte;
            // A backslash is a slash in special URLs: the full parser turns it.
            if (!in_encode_set(byte, EncodeSet::Path) && c != '\\')
                bits |= path_byte;
            if (!in_encode_set(byte, EncodeSet::SpecialQuery))
                bits |= special_query_byte;
            if (!in_encode_set(byte, EncodeSet::Query))
                bits |= query_byte;
            if (!in_encode_set(byte, EncodeSet::Fragment))
                bits |= fragment_byte;
            if (c != '?' && c != '#')
                bits |= opaque_path_byte;
            classes[b] = static_cast<std::uint8_t>(bits);
        }
        return classes;
    }();

    bool is(char c, ByteClass which)
    {
        return (byte_classes[static_cast<unsigned char>(c)] & which) != 0;
    }

    // Takes the run of bytes of one class from `at` on and gives where it ends.
    std::size_t run_end(std::string_view input, std::size_t at, ByteClass which)
    {
        while (at < input.size() && is(input[at], which))
            ++at;
        return at;
    }

    // Conservative: also true for some segments that are not "." or "..",
    // which only costs them the full parser.
    bool may_be_dot_segment(std::string_view segment)
    {
        if (segment.empty() || segment.size() > 6 || segment.find_first_of(".%") == std::string_view::npos)
            return false;
        return std::ranges::all_of(segment, [](char c) { return c == '.' || c == '%' || c == '2' || lower(c) == 'e'; });
    }

    // Four decimal numbers of 0 to 255 without leading zeros: the one IPv4
    // form that serializes as written.
    bool is_dotted_decimal(std::string_view host)
    {
        int parts = 0;
        std::size_t start = 0;
        while (true) {
            std::size_t const dot = std::min(host.find('.', start), host.size());
            std::string_view const part = host.substr(start, dot - start);
            if (part.empty() || part.size() > 3 || !std::ranges::all_of(part, is_digit)
                || (part.size() > 1 && part[0] == '0'))
                return false;
            int value = 0;
            for (char const c : part)
                value = value * 10 + (c - '0');
            if (value > 255)
                return false;
            ++parts;
            if (dot == host.size())
                return parts == 4;
            start = dot + 1;
        }
    }

    // Whether the host parser would read the host as an IPv4 address: its
    // last label, a trailing dot aside, starts with a digit.
    bool ends_in_digit_label(std::string_view host)
    {
        if (host.ends_with('.'))
            host.remove_suffix(1);
        std::size_t const dot = host.rfind('.');
        std::string_view const last = dot == std::string_view::npos ? host : host.substr(dot + 1);
        return !last.empty() && is_digit(last[0]);
    }

    // What may follow the host and port of a special URL without the full parser.
    bool is_path_start(char c)
    {
        return c == '/' || c == '?' || c == '#';
    }

    std::uint32_t position(std::string const& out)
    {
        return static_cast<std::uint32_t>(out.size());
    }

    // After the scheme of a special URL: "//", host, port, path, query, fragment.
    bool take_hierarchical(std::string_view input, std::size_t i, std::string& out, UrlLayout& layout)
    {
        auto const default_port_value = default_port(std::string_view(out).substr(0, layout.scheme_end));
        if (input.substr(i, 2) != "//")
            return false;
        i += 2;
        out += "//";

        std::size_t const host_end = run_end(input, i, host_byte);
        std::string_view const host = input.substr(i, host_end - i);
        if (host.empty() || (host_end < input.size() && input[host_end] != ':' && !is_path_start(input[host_end])))
            return false;
        layout.host_type = HostType::Domain;
        if (ends_in_digit_label(host)) {
            if (!is_dotted_decimal(host))
                return false;
            layout.host_type = HostType::Ipv4;
        }
        layout.username_end = layout.host_start = position(out);
        std::ranges::transform(host, std::back_inserter(out), lower);
        layout.host_end = position(out);
        i = host_end;

        if (i < input.size() && input[i] == ':') {
            // Five digits at most: a longer port has leading zeros or is out of
            // range, and the full parser says which.
            std::size_t end = i + 1;
            std::uint32_t port = 0;
            while (end < input.size() && end - i <= 5 && is_digit(input[end]))
                port = port * 10 + static_cast<std::uint32_t>(input[end++] - '0');
            if (port > 0xFFFF || (end < input.size() && !is_path_start(input[end])))
                return false;
            if (end > i + 1 && port != default_port_value) {
                layout.port = static_cast<std::uint16_t>(port);
                out.push_back(':');
                char digits[5];
                auto const written = std::to_chars(std::begin(digits), std::end(digits), port);
                out.append(digits, written.ptr);
            }
            i = end;
        }

        layout.path_start = position(out);
        if (i == input.size() || input[i] != '/') {
            out.push_back('/');
        } else {
            std::size_t const path_end = run_end(input, i, path_byte);
            std::string_view const path = input.substr(i, path_end - i);
            for (std::size_t start = 1; start <= path.size();) {
                std::size_t const slash = std::min(path.find('/', start), path.size());
                if (may_be_dot_segment(path.substr(start, slash - start)))
                    return false;
                start = slash + 1;
            }
            out += path;
            i = path_end;
        }

        if (i < input.size() && input[i] == '?') {
            std::size_t const query_end = run_end(input, i + 1, special_query_byte);
            layout.query_start = position(out);
            out += input.substr(i, query_end - i);
            i = query_end;
        }
        if (i < input.size() && input[i] == '#') {
            std::size_t const fragment_end = run_end(input, i + 1, fragment_byte);
            layout.fragment_start = position(out);
            out += input.substr(i, fragment_end - i);
            i = fragment_end;
        }
        return i == input.size();
    }

    // After the scheme of a non-special URL whose path is opaque ("mailto:a@b").
    bool take_opaque(std::string_view input, std::size_t i, std::string& out, UrlLayout& layout)
    {
        if (i < input.size() && input[i] == '/')
            return false;
        layout.username_end = layout.host_start = layout.host_end = layout.path_start = position(out);
        layout.host_type = HostType::None;
        layout.opaque_path = true;
        std::size_t const path_end = run_end(input, i, opaque_path_byte);
        out += input.substr(i, path_end - i);
        i = path_end;
        if (i < input.size() && input[i] == '?') {
            std::size_t const query_end = run_end(input, i + 1, query_byte);
            layout.query_start = position(out);
            out += input.substr(i, query_end - i);
            i = query_end;
        }
        if (i < input.size() && input[i] == '#') {
            std::size_t const fragment_end = run_end(input, i + 1, fragment_byte);
            layout.fragment_start = position(out);
            out += input.substr(i, fragment_end - i);
            i = fragment_end;
        }
        return i == input.size();
    }

} // namespace

std::optional<SimpleUrl> parse_simple_url(std::string_view input)
{
    if (input.empty() || input.size() >= max_url_length || !is_alpha(input[0]))
        return std::nullopt;
    std::size_t const scheme_end = run_end(input, 0, scheme_byte);
    if (scheme_end == input.size() || input[scheme_end] != ':')
        return std::nullopt;

    SimpleUrl url;
    std::string& out = url.href;
    // At most one byte is added: the "/" of an empty path.
    out.reserve(input.size() + 1);
    std::ranges::transform(input.substr(0, scheme_end), std::back_inserter(out), lower);
    url.layout.scheme_end = position(out);
    out.push_back(':');
    std::string_view const scheme = std::string_view(out).substr(0, scheme_end);
    bool const taken = !is_special_scheme(scheme) ? take_opaque(input, scheme_end + 1, out, url.layout)
        : scheme == "file"                        ? false
                                                  : take_hierarchical(input, scheme_end + 1, out, url.layout);
    if (!taken)
        return std::nullopt;
    return url;
}

} // namespace pavo::web
