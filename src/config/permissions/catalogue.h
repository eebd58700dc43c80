#pragma once

#include "config/permissions/scope.h"

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pavo::config {

struct Permission {
    std::vector<std::string> commands_allowed {};
    std::vector<std::string> commands_denied {};
    std::optional<std::vector<ScopeEntry>> scope_allow {};
    std::optional<std::vector<ScopeEntry>> scope_deny {};
};

// One catalogue entry: a service's permissions and its set named "default".
// Default-set members are either a permission of the same entry ("allow-emit")
// or a whole set of another entry ("core:event:default").
struct ServicePermissions {
    std::string service; // the <service> of "plugin:<service>|<command>"; empty for "core"
    std::vector<std::string> default_set;
    std::map<std::string, Permission, std::less<>> permissions;
};

using PermissionCatalogue = std::map<std::string, ServicePermissions, std::less<>>;

// The catalogue of every service the shell carries. Fails only on a defect of
// the compiled data (a scope pattern that is not a glob).
std::expected<PermissionCatalogue, std::string> build_permission_catalogue();

} // namespace pavo::config
