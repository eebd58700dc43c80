#pragma once

#include "web/url_error.h"

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

namespace pavo::web {

struct DomainHost {
    std::string ascii;
    bool operator==(DomainHost const&) const = default;
};
struct Ipv4Host {
    std::uint32_t address = 0;
    bool operator==(Ipv4Host const&) const = default;
};
struct Ipv6Host {
    std::array<std::uint16_t, 8> pieces {};
    bool operator==(Ipv6Host const&) const = default;
};
// A non-special URL's host, percent-encoded, never empty.
struct OpaqueHost {
    std::string text;
    bool operator==(OpaqueHost const&) const = default;
};
// The empty host of "file:///" and "foo://": present, but with no text.
struct EmptyHost {
    bool operator==(EmptyHost const&) const = default;
};

using Host = std::variant<DomainHost, Ipv4Host, Ipv6Host, OpaqueHost, EmptyHost>;

enum class HostKind { Special, Opaque };

// The host parser; input is the host as the URL parser collected it, valid UTF-8.
std::expected<Host, UrlError> parse_host(std::string_view input, HostKind kind);

std::string serialize_host(Host const& host);

std::expected<std::uint32_t, UrlError> parse_ipv4(std::string_view input);
std::expected<Ipv6Host, UrlError> parse_ipv6(std::string_view input);

bool is_forbidden_host_code_point(char32_t c);
bool is_forbidden_domain_code_point(char32_t c);

} // namespace pavo::web
