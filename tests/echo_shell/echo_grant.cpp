/*
 * Resolves a copy of the default capability, narrowed to the echo service, against a catalogue
 * holding that service alone, then moves the resulting allowed commands into the caller's table.
 */
#include "echo_grant.h"

#include "config/permissions/capability.h"
#include "config/permissions/resolve.h"
#include "echo_service.h"

namespace pavo::test {

std::expected<void, std::string> grant_echo(config::PermissionTable& table)
{
    std::string const service(EchoService::service_name);
    config::PermissionCatalogue catalogue;
    auto& entry = catalogue[service];
    entry.service = service;
    entry.permissions.emplace("allow-echo", config::Permission { .commands_allowed = { "echo" } });
    entry.default_set = { "allow-echo" };

    // Whoever the product's capability lets call anything may call echo.
    config::Capability capability = config::default_capability();
    capability.identifier = "echo-tests";
    capability.permissions = { service + ":default" };

    auto resolved = config::resolve_capability(capability, catalogue);
    if (!resolved)
        return std::unexpected(resolved.error());
    for (auto& [command, grants] : resolved->allowed) {
        // emplace leaves an existing entry in place, so a clash becomes an error instead of
        // replacing grants. Commands added before the clash stay in the table.
        if (!table.allowed.emplace(command, std::move(grants)).second)
            return std::unexpected("the table already has an entry for " + command);
    }
    return {};
}

} // namespace pavo::test
