#pragma once

#include "runtime/geometry.h"
#include "runtime/window_event.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// Geometry as the page reads it: physical pixels, with the member names of the
// page API ({width, height}, {x, y}, and a monitor's workArea and scaleFactor).
namespace pavo::runtime::bridge {

nlohmann::json to_page_json(PhysicalSize size);
nlohmann::json to_page_json(PhysicalPosition position);
nlohmann::json to_page_json(PhysicalRect const& rect);
// A monitor without a name has null there.
nlohmann::json to_page_json(Monitor const& monitor);
nlohmann::json to_page_json(std::optional<Monitor> const& monitor);
nlohmann::json to_page_json(std::vector<Monitor> const& monitors);
// "light" or "dark"; null for none.
nlohmann::json to_page_json(Theme theme);
nlohmann::json to_page_json(std::optional<Theme> theme);

} // namespace pavo::runtime::bridge
