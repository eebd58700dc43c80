/*
 * Answers permission queries from the table's resolved maps. check_command weighs denials before
 * allowances, and grants_any puts each allowed command through it until one passes. The selected
 * grants are pointers into the allowed map, so they hold only while the table exists and that map
 * is left alone.
 */
#include "config/permissions/table.h"

#include <algorithm>

namespace pavo::config {

std::optional<SelectedGrants> PermissionTable::check_command(
    std::string_view command, std::string_view window, std::string_view webview, CallingPage const& page) const
{
    // The caller's URL is split into components once, for all grants.
    std::optional<web::UrlComponents> components;
    auto context_matches = [&](GrantContext const& context) {
        auto const* origin = std::get_if<RemoteOrigin>(&context);
        if (!origin)
            return std::holds_alternative<LocalPage>(page);
        auto const* remote = std::get_if<RemotePage>(&page);
        if (!remote)
            return false;
        // Reached only when a remote page meets a remote pattern, so local calls never pay for the
        // split.
        if (!components)
            components = remote->url.components();
        return origin->pattern.test(*components);
    };

    // A denial is matched by context alone: its window and webview lists are not consulted, so one
    // match refuses the command in every window.
    if (auto denial = denied.find(command); denial != denied.end()) {
        for (auto const& grant : denial->second) {
            if (context_matches(grant.context))
                return std::nullopt;
        }
    }
    auto entry = allowed.find(command);
    if (entry == allowed.end())
        return std::nullopt;
    SelectedGrants selected;
    for (auto const& grant : entry->second) {
        if (!context_matches(grant.context))
            continue;
        auto window_matches = [&](web::Glob const& glob) { return glob.matches(window); };
        auto webview_matches = [&](web::Glob const& glob) { return glob.matches(webview); };
        // Either label is enough. A grant whose two lists are both empty selects nothing, because
        // any_of over an empty range is false.
        if (std::ranges::any_of(grant.windows, window_matches) || std::ranges::any_of(grant.webviews, webview_matches))
            selected.push_back(&grant);
    }
    // Keeps the result's rule: when it holds a value, it holds at least one grant.
    if (selected.empty())
        return std::nullopt;
    return selected;
}

bool PermissionTable::grants_any(std::string_view window, std::string_view webview, CallingPage const& page) const
{
    return std::ranges::any_of(
        allowed, [&](auto const& entry) { return check_command(entry.first, window, webview, page).has_value(); });
}

ServiceScope const* PermissionTable::service_scope(std::string_view service) const
{
    auto entry = service_scopes.find(service);
    return entry == service_scopes.end() ? nullptr : &entry->second;
}

} // namespace pavo::config
