/*
 * Turns sizes, positions, monitors and themes into JSON values by overloads that build on one
 * another: a monitor is put together from the size, position and rectangle forms, and the optional
 * and list forms wrap the plain ones.
 */
#include "runtime/bridge/geometry_json.h"

namespace pavo::runtime::bridge {

nlohmann::json to_page_json(PhysicalSize size)
{
    return { { "width", size.width }, { "height", size.height } };
}

nlohmann::json to_page_json(PhysicalPosition position)
{
    return { { "x", position.x }, { "y", position.y } };
}

nlohmann::json to_page_json(PhysicalRect const& rect)
{
    return { { "position", to_page_json(rect.position) }, { "size", to_page_json(rect.size) } };
}

nlohmann::json to_page_json(Monitor const& monitor)
{
    // Both arms of the name's conditional are spelled as json because a null pointer and a string
    // have no common type.
    return {
        { "name", monitor.name.empty() ? nlohmann::json(nullptr) : nlohmann::json(monitor.name) },
        { "size", to_page_json(monitor.size) },
        { "position", to_page_json(monitor.position) },
        { "workArea", to_page_json(monitor.work_area) },
        { "scaleFactor", monitor.scale_factor },
    };
}

nlohmann::json to_page_json(std::optional<Monitor> const& monitor)
{
    return monitor ? to_page_json(*monitor) : nlohmann::json(nullptr);
}

nlohmann::json to_page_json(std::vector<Monitor> const& monitors)
{
    // Starts as an explicit array so that no monitors gives [] and not null, which a
    // default-constructed json would be.
    auto list = nlohmann::json::array();
    for (auto const& monitor : monitors)
        list.push_back(to_page_json(monitor));
    return list;
}

nlohmann::json to_page_json(Theme theme)
{
    return theme == Theme::Dark ? "dark" : "light";
}

nlohmann::json to_page_json(std::optional<Theme> theme)
{
    return theme ? to_page_json(*theme) : nlohmann::json(nullptr);
}

} // namespace pavo::runtime::bridge
