#pragma once

#include "config/permissions/capability.h"
#include "config/permissions/catalogue.h"
#include "config/permissions/table.h"

#include <expected>
#include <string>
#include <string_view>

namespace pavo::config {

// Compiles a capability's remote URL: a URL pattern constructor string in
// which an absent or empty query or fragment, and an absent, empty or "/"
// path, match anything.
std::expected<web::UrlPattern, std::string> compile_remote_pattern(std::string_view text);

// The table a capability grants: every command its permissions allow, each
// with one grant per execution context (local first, then the remote URLs in
// order), and the scopes its permissions carry, by service.
std::expected<PermissionTable, std::string> resolve_capability(
    Capability const& capability, PermissionCatalogue const& catalogue);

} // namespace pavo::config
