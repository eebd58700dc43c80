#pragma once

#include "runtime/geometry.h"
#include "runtime/navigation.h"
#include "runtime/page_script.h"
#include "runtime/result.h"
#include "web/url.h"

#include <optional>
#include <string>
#include <vector>

namespace pavo::runtime {

class App;
class Window;

// Whether the web view carries the engine's inspector. A product build ships
// without it: a page's user has no use for it, and it shows the page's
// insides to anyone at the keyboard.
enum class DeveloperTools { Off, On };

// The cameras and microphones a page may be given: the machine's, or the web
// engine's own simulated ones (a test pattern and a tone), for test builds on
// machines that have none.
enum class CaptureDevices { System, Simulated };

struct WindowSpec {
    std::string label;
    web::Url address;
    std::string title;
    std::vector<PageScript> page_scripts;
    std::optional<LogicalSize> inner_size;
    std::optional<LogicalSize> min_inner_size;
    NavigationHook navigation_hook;
    DeveloperTools developer_tools = DeveloperTools::Off;
    LinkPlaces link_places {};
    CaptureDevices capture_devices = CaptureDevices::System;
};

class WindowBuilder {
public:
    WindowBuilder(App& app, std::string label, web::Url address);

    WindowBuilder& title(std::string title);
    WindowBuilder& page_script(std::string source, ScriptFrames frames);
    WindowBuilder& inner_size(LogicalSize size);
    WindowBuilder& min_inner_size(LogicalSize size);
    WindowBuilder& on_navigation(NavigationHook hook);
    WindowBuilder& developer_tools(DeveloperTools tools);
    WindowBuilder& link_places(LinkPlaces places);
    WindowBuilder& capture_devices(CaptureDevices devices);

    // Creates the native window and starts loading the address. The app keeps
    // the window; the pointer stays valid until the window is destroyed.
    Result<Window*> build() &&;

private:
    App& m_app;
    WindowSpec m_spec;
};

} // namespace pavo::runtime
