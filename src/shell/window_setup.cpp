/*
 * Turns the settled address into the main window. make_window_setup packs the address and two
 * settings into a step for the app builder; when that step runs, set_up_main_window configures a
 * window builder with them, the page scripts and the link rules, builds the window and passes any
 * failure on.
 */
#include "shell/window_setup.h"

#include "runtime/window_builder.h"
#include "shell/navigation_hook.h"
#include "shell/page_scripts.h"

namespace pavo::shell {

// Decided when compiling: no setting at run time changes the answer.
runtime::DeveloperTools developer_tools_of_this_build()
{
#ifdef PAVO_DEVELOPER_TOOLS
    return runtime::DeveloperTools::On;
#else
    return runtime::DeveloperTools::Off;
#endif
}

runtime::Result<void> set_up_main_window(runtime::App& app, AppAddress const& address,
    runtime::DeveloperTools developer_tools, runtime::CaptureDevices capture_devices)
{
    runtime::WindowBuilder builder(app, "main", address.url);
    builder.title("Pavo")
        .page_script(std::string(new_tab_rewrite_script()), runtime::ScriptFrames::MainFrameOnly)
        .page_script(back_pill_script(address.app_host, address.text), runtime::ScriptFrames::MainFrameOnly)
        .inner_size({ 1280, 860 })
        .min_inner_size({ 900, 600 })
        .developer_tools(developer_tools)
        .capture_devices(capture_devices)
        .on_navigation(make_navigation_hook(app, address.app_host, address.auth_host))
        .link_places(make_link_places(address.app_host, address.auth_host));
    auto window = std::move(builder).build();
    // Only a failure is passed on; the window value itself is not kept here.
    if (!window)
        return std::unexpected(window.error());
    return {};
}

runtime::SetupStep make_window_setup(
    AppAddress address, runtime::DeveloperTools developer_tools, runtime::CaptureDevices capture_devices)
{
    // The address moves into the closure, since the step runs after this function has returned.
    return [address = std::move(address), developer_tools, capture_devices](
               runtime::App& app) { return set_up_main_window(app, address, developer_tools, capture_devices); };
}

} // namespace pavo::shell
