#pragma once

#include "config/permissions/table.h"

#include <expected>
#include <string>

namespace pavo::test {

// Adds "plugin:echo|echo" to a resolved table with the grants the product's
// capability gives its own commands (same windows, same local and remote
// origins), through a capability and catalogue entry of this build alone: the
// product's capability and catalogue stay as they are.
std::expected<void, std::string> grant_echo(config::PermissionTable& table);

} // namespace pavo::test
