#pragma once

#include <cstdint>
#include <optional>

namespace pavo::web {

enum class HostType : std::uint8_t { None, Domain, Ipv4, Ipv6, Opaque, Empty };

// Where each component stands in a URL's serialization, so that the URL is one
// string and its components are views into it. Positions are byte offsets;
// `absent` marks a query or fragment that the URL does not have.
struct UrlLayout {
    static constexpr std::uint32_t absent = UINT32_MAX;

    std::uint32_t scheme_end = 0; // the ":" after the scheme
    std::uint32_t username_end = 0; // equals host_start without credentials
    std::uint32_t host_start = 0;
    std::uint32_t host_end = 0;
    std::uint32_t path_start = 0; // after the port, or after "/." before a hostless path
    std::uint32_t query_start = absent; // the "?"
    std::uint32_t fragment_start = absent; // the "#"
    std::optional<std::uint16_t> port;
    HostType host_type = HostType::None;
    bool opaque_path = false;

    bool operator==(UrlLayout const&) const = default;
};

} // namespace pavo::web
