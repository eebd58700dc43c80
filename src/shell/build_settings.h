#pragma once

#include <string_view>

namespace pavo::shell {

// The raw `PAVO_APP_URL` text the build was configured with (empty when unset),
// compiled in by a generated source; the running program reads no setting.
extern std::string_view const configured_app_url;

} // namespace pavo::shell
