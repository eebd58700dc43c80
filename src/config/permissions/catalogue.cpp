/*
 * Turns the constant command lists into the catalogue that capabilities are resolved against. Each
 * command yields an allow and a deny permission, and the commands of the first list also fill the
 * service's default set. The opener then gains a permission that carries URL scopes instead of
 * commands; this comes after the loop because it extends the entry the loop creates.
 */
#include "config/permissions/catalogue.h"

#include "config/permissions/catalogue_data.h"

#include <algorithm>

namespace pavo::config {

namespace {

    // "set_title" -> "set-title": permission names use hyphens.
    std::string permission_name(std::string_view prefix, std::string_view command)
    {
        std::string name(prefix);
        name += command;
        std::ranges::replace(name, '_', '-');
        return name;
    }

} // namespace

std::expected<PermissionCatalogue, std::string> build_permission_catalogue()
{
    PermissionCatalogue catalogue;

    // This entry has no commands and an empty service name; it only lists the sets of other
    // entries.
    auto& core = catalogue["core"];
    for (auto set : permissions::core_default_set())
        core.default_set.emplace_back(set);

    for (auto const& data : permissions::service_commands()) {
        auto& entry = catalogue[std::string(data.key)];
        entry.service = data.service;
        for (auto list : { data.in_default_set, data.outside_default_set }) {
            for (auto command : list) {
                // Only the permission's name is hyphenated: "allow-open-url" allows the command
                // "open_url".
                entry.permissions.emplace(
                    permission_name("allow-", command), Permission { .commands_allowed = { std::string(command) } });
                entry.permissions.emplace(
                    permission_name("deny-", command), Permission { .commands_denied = { std::string(command) } });
            }
        }
        for (auto command : data.in_default_set)
            entry.default_set.push_back(permission_name("allow-", command));
    }

    // Throws std::out_of_range if the service list has no "opener" key, so that row must stay.
    auto& opener = catalogue.at("opener");
    std::vector<ScopeEntry> urls;
    for (auto pattern : permissions::opener_default_url_patterns()) {
        auto glob = web::Glob::compile(pattern);
        if (!glob)
            return std::unexpected(glob.error());
        urls.push_back({ std::move(*glob), std::nullopt });
    }
    // Being in the default set as well, the URL scope comes along with any grant of
    // "opener:default".
    opener.permissions.emplace(permissions::opener_default_urls, Permission { .scope_allow = std::move(urls) });
    opener.default_set.emplace_back(permissions::opener_default_urls);
    return catalogue;
}

} // namespace pavo::config
