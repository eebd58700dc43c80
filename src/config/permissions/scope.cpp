/*
 * Decides whether a URL, opened with a named application or with none, passes a service's deny and
 * allow entries.
 */
#include "config/permissions/scope.h"

#include <algorithm>

namespace pavo::config {

namespace {

    bool entry_matches(ScopeEntry const& entry, std::string_view url, std::optional<std::string_view> app)
    {
        // Entry and call must both name an application, the same one, or both name none.
        if (entry.app.has_value() != app.has_value() || (app && *entry.app != *app))
            return false;
        return entry.url.matches(url);
    }

} // namespace

ScopeVerdict check_url_scope(ServiceScope const& scope, std::string_view url, std::optional<std::string_view> app)
{
    auto matches = [&](ScopeEntry const& entry) { return entry_matches(entry, url, app); };
    if (std::ranges::any_of(scope.deny, matches))
        return ScopeVerdict::Refused;
    // With no allow entries, any_of is false and the URL is refused.
    return std::ranges::any_of(scope.allow, matches) ? ScopeVerdict::Allowed : ScopeVerdict::Refused;
}

} // namespace pavo::config
