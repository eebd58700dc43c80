#pragma once

#include "runtime/window_builder.h"
#include "shell/handover_gate.h"

#include <string>

namespace pavo::runtime {
class App;
}

namespace pavo::shell {

// The main window's navigation hook: targets the link policy keeps load in the
// window; blob: and data: targets are downloaded when a user gesture asks for
// them; every other one is cancelled and, when the gate lets it through,
// handed to the system's default handler through the "opener" service. The
// hook keeps its own copies of the two own hosts and its own gate, and must
// not outlive the app.
// Where the hook would send a link, for the window to say so.
runtime::LinkPlaces make_link_places(std::string app_host, std::string auth_host);

runtime::NavigationHook make_navigation_hook(
    runtime::App& app, std::string app_host, std::string auth_host, HandoverGate gate = HandoverGate());

} // namespace pavo::shell
