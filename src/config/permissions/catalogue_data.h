#pragma once

#include <span>
#include <string_view>

namespace pavo::config::permissions {

// One service's commands as the catalogue defines them. Every command gets an
// "allow-" and a "deny-" permission; the default set allows the first list.
struct ServiceCommands {
    std::string_view key; // catalogue key: "core:<service>" or the service itself
    std::string_view service; // the <service> of "plugin:<service>|<command>"
    std::span<std::string_view const> in_default_set;
    std::span<std::string_view const> outside_default_set;
};

// The catalogue keys but "core", in byte order.
std::span<ServiceCommands const> service_commands();

// The default set of "core": the default sets of the nine core services, in this order.
std::span<std::string_view const> core_default_set();

// The opener's permission that allows URLs by scope rather than commands.
inline constexpr std::string_view opener_default_urls = "allow-default-urls";
std::span<std::string_view const> opener_default_url_patterns();

} // namespace pavo::config::permissions
