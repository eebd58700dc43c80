#pragma once

#include "runtime/window_builder.h"

#include <string>

namespace pavo::runtime {
class App;
}

namespace pavo::shell {

// The main window's navigation hook: targets the link policy keeps load in the
// window; blob: and data: targets are downloaded; every other one is handed to
// the system's default handler through the "opener" service and the navigation
// is cancelled. The hook keeps its own
// copies of the two own hosts and must not outlive the app.
runtime::NavigationHook make_navigation_hook(runtime::App& app, std::string app_host, std::string auth_host);

} // namespace pavo::shell
