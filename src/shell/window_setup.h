#pragma once

#include "runtime/app_builder.h"
#include "runtime/window_builder.h"
#include "shell/app_address.h"

namespace pavo::runtime {
class App;
}

namespace pavo::shell {

// The development build gives the window WebKit's inspector; the product
// build does not.
runtime::DeveloperTools developer_tools_of_this_build();

// Builds the window "main" on the application URL, with the two page scripts
// and the navigation hook. Runs once, when the event loop is ready.
runtime::Result<void> set_up_main_window(runtime::App& app, AppAddress const& address,
    runtime::DeveloperTools developer_tools, runtime::CaptureDevices capture_devices = runtime::CaptureDevices::System);

// The setup step start-up installs: it owns the address from then on.
runtime::SetupStep make_window_setup(AppAddress address, runtime::DeveloperTools developer_tools,
    runtime::CaptureDevices capture_devices = runtime::CaptureDevices::System);

} // namespace pavo::shell
