#pragma once

#include "config/package_identity.h"
#include "config/page_api_script.h"
#include "config/shell_config.h"

#include <vector>

namespace pavo::config {

// Everything the shell knows about itself, built once by build_shell_context
// and read-only afterwards.
struct ShellContext {
    ShellConfig config;
    PackageIdentity package;
    // In injection order: framework core API, notification API, opener API,
    // window-state API. The last three extend the object the first creates.
    std::vector<PageApiScript> page_api_scripts;
};

} // namespace pavo::config
