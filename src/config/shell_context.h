#pragma once

#include "config/assets/asset_table.h"
#include "config/icon/icon.h"
#include "config/package_identity.h"
#include "config/page_api_script.h"
#include "config/permissions/catalogue.h"
#include "config/permissions/table.h"
#include "config/shell_config.h"

#include <optional>
#include <vector>

namespace pavo::config {

// Everything the shell knows about itself, built once by build_shell_context
// and read-only afterwards.
struct ShellContext {
    ShellConfig config;
    AssetTable assets;
    std::optional<Icon> default_window_icon;
    std::optional<Icon> app_icon;
    std::optional<Icon> tray_icon;
    PackageIdentity package;
    // What the table was resolved from. Nothing reads it at run time: the
    // record the running program keeps has it empty (record_thread.h).
    PermissionCatalogue permission_catalogue;
    PermissionTable permission_table;
    // In injection order: framework core API, notification API, opener API,
    // window-state API. The last three extend the object the first creates.
    std::vector<PageApiScript> page_api_scripts;
};

} // namespace pavo::config
