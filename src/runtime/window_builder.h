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

struct WindowSpec {
    std::string label;
    web::Url address;
    std::string title;
    std::vector<PageScript> page_scripts;
    std::optional<LogicalSize> inner_size;
    std::optional<LogicalSize> min_inner_size;
    NavigationHook navigation_hook;
};

class WindowBuilder {
public:
    WindowBuilder(App& app, std::string label, web::Url address);

    WindowBuilder& title(std::string title);
    WindowBuilder& page_script(std::string source, ScriptFrames frames);
    WindowBuilder& inner_size(LogicalSize size);
    WindowBuilder& min_inner_size(LogicalSize size);
    WindowBuilder& on_navigation(NavigationHook hook);

    // Creates the native window and starts loading the address. The app keeps
    // the window; the pointer stays valid until the window is destroyed.
    Result<Window*> build() &&;

private:
    App& m_app;
    WindowSpec m_spec;
};

} // namespace pavo::runtime
