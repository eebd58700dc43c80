#pragma once

#include "runtime/app_builder.h"
#include "shell/app_address.h"

namespace pavo::runtime {
class App;
}

namespace pavo::shell {

// Builds the window "main" on the application URL, with the two page scripts
// and the navigation hook. Runs once, when the event loop is ready.
runtime::Result<void> set_up_main_window(runtime::App& app, AppAddress const& address);

// The setup step start-up installs: it owns the address from then on.
runtime::SetupStep make_window_setup(AppAddress address);

} // namespace pavo::shell
