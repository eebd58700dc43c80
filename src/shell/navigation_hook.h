#pragma once

#include "runtime/window_builder.h"

#include <string>

namespace pavo::runtime {
class App;
}

namespace pavo::shell {

// Where the hook would send a link, for the window to say so.
runtime::LinkPlaces make_link_places(std::string app_host, std::string auth_host);

// The main window's navigation hook: targets the link policy keeps load in the
// window; blob: and data: targets are downloaded when a user gesture asks for
// them; every other one is cancelled and handed to the "opener" service, whose
// gate decides whether it reaches the system's default handler (the gate is
// the service's, so the page's own open_url calls share its allowance). The
// hook keeps its own copies of the two own hosts, and must not outlive the app.
runtime::NavigationHook make_navigation_hook(runtime::App& app, std::string app_host, std::string auth_host);

} // namespace pavo::shell
