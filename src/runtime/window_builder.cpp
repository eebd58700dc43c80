/*
 * Collects a window's settings in one WindowSpec and hands it to the App, which creates the
 * window. Setters may come in any order and return the builder for chaining; page scripts add up
 * in call order, while a repeated call to another setter replaces its value. Nothing reaches the
 * App before build().
 */
#include "runtime/window_builder.h"

#include "runtime/app.h"

namespace pavo::runtime {

WindowBuilder::WindowBuilder(App& app, std::string label, web::Url address)
    : m_app(app)
    , m_spec { std::move(label), std::move(address), {}, {}, {}, {}, {}, DeveloperTools::Off }
{
}

WindowBuilder& WindowBuilder::title(std::string title)
{
    m_spec.title = std::move(title);
    return *this;
}

WindowBuilder& WindowBuilder::page_script(std::string source, ScriptFrames frames)
{
    m_spec.page_scripts.push_back(PageScript { std::move(source), frames });
    return *this;
}

WindowBuilder& WindowBuilder::inner_size(LogicalSize size)
{
    m_spec.inner_size = size;
    return *this;
}

WindowBuilder& WindowBuilder::min_inner_size(LogicalSize size)
{
    m_spec.min_inner_size = size;
    return *this;
}

WindowBuilder& WindowBuilder::on_navigation(NavigationHook hook)
{
    m_spec.navigation_hook = std::move(hook);
    return *this;
}

WindowBuilder& WindowBuilder::developer_tools(DeveloperTools tools)
{
    m_spec.developer_tools = tools;
    return *this;
}

WindowBuilder& WindowBuilder::link_places(LinkPlaces places)
{
    m_spec.link_places = std::move(places);
    return *this;
}

WindowBuilder& WindowBuilder::capture_devices(CaptureDevices devices)
{
    m_spec.capture_devices = devices;
    return *this;
}

// Moves the spec out, so a builder serves for one window. Setters return an lvalue, so a chain
// needs std::move before build().
Result<Window*> WindowBuilder::build() &&
{
    return m_app.create_window(std::move(m_spec));
}

} // namespace pavo::runtime
