#pragma once

#include "runtime/window_event.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace pavo::runtime::event {

// The prefix of the events the window shell itself sends to its pages.
inline constexpr std::string_view window_event_prefix = "pavo://";

struct EventMessage {
    std::string event;
    nlohmann::json payload;
};

// The page event for what happened to a window, with its payload: sizes and
// positions in physical pixels, the theme as "light" or "dark", dragged files
// as absolute paths.
EventMessage window_event_message(WindowEvent const& event);

// The script that hands one event to the listeners `ids` of the page it runs
// in, through the page's listener registry.
std::string dispatch_script(
    std::string_view event, nlohmann::json const& payload, std::vector<std::uint32_t> const& ids);

} // namespace pavo::runtime::event
