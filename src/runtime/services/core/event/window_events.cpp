/*
 * Translates in two steps between the window shell and a page's script. window_event_message turns
 * a native window event into a prefixed name and a JSON payload; EventService passes these to its
 * own emit, and dispatch_script then writes the script that carries the event into one document.
 * Events sent by pages join at the second step, so both kinds reach listeners in the same form.
 */
#include "runtime/services/core/event/window_events.h"

#include "runtime/bridge/geometry_json.h"
#include "runtime/bridge/json_text.h"

#include <type_traits>

namespace pavo::runtime::event {
namespace {

    // Named in the bridge's events script too.

    nlohmann::json paths_json(std::vector<std::filesystem::path> const& paths)
    {
        // Made as an array outright: a default json is null, while an empty list should still come
        // out as [].
        auto json = nlohmann::json::array();
        for (auto const& path : paths)
            json.push_back(path.string());
        return json;
    }

    EventMessage named(std::string_view name, nlohmann::json payload = nullptr)
    {
        return { std::string(window_event_prefix) + std::string(name), std::move(payload) };
    }

} // namespace

EventMessage window_event_message(WindowEvent const& event)
{
    // The chain is resolved at compile time for each event type, so a branch may use members only
    // its own event has. The JSON library reads the nested braces as key and value pairs, which
    // makes each such payload an object.
    return std::visit(
        [](auto const& e) -> EventMessage {
            using Event = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<Event, WindowMoved>)
                return named("move", bridge::to_page_json(e.outer_position));
            else if constexpr (std::is_same_v<Event, WindowResized>)
                return named("resize", bridge::to_page_json(e.webview_size));
            else if constexpr (std::is_same_v<Event, WindowCloseRequested>)
                return named("close-requested");
            else if constexpr (std::is_same_v<Event, WindowDestroyed>)
                return named("destroyed");
            else if constexpr (std::is_same_v<Event, WindowFocusChanged>)
                return named(e.state == FocusState::Focused ? "focus" : "blur");
            else if constexpr (std::is_same_v<Event, WindowScaleChanged>)
                return named("scale-change",
                    { { "scaleFactor", e.scale_factor }, { "size", bridge::to_page_json(e.webview_size) } });
            else if constexpr (std::is_same_v<Event, WindowThemeChanged>)
                return named("theme-changed", bridge::to_page_json(e.theme));
            else if constexpr (std::is_same_v<Event, FileDragEntered>)
                return named("drag-enter",
                    { { "paths", paths_json(e.paths) }, { "position", bridge::to_page_json(e.position) } });
            else if constexpr (std::is_same_v<Event, FileDragMoved>)
                return named("drag-over", { { "position", bridge::to_page_json(e.position) } });
            else if constexpr (std::is_same_v<Event, FileDropped>)
                return named("drag-drop",
                    { { "paths", paths_json(e.paths) }, { "position", bridge::to_page_json(e.position) } });
            else {
                // Whatever falls through must be FileDragLeft: a new window event without a branch
                // of its own stops the build here.
                static_assert(std::is_same_v<Event, FileDragLeft>, "every window event has its page event");
                return named("drag-leave");
            }
        },
        event);
}

std::string dispatch_script(
    std::string_view event, nlohmann::json const& payload, std::vector<std::uint32_t> const& ids)
{
    // No listener ever has identifier 0. The real ones go beside the record as an array such as
    // [3,8], so the payload is written once for all the listeners of a delivery.
    nlohmann::json const record { { "event", event }, { "id", 0 }, { "payload", payload } };
    // Run in the bridge's script world, whose relay hands the event to the
    // page's listener registry. A document without the relay has no
    // listeners either: worth a warning and nothing more.
    return "(function(){var r=window.__PAVO_RELAY__;if(r){r.dispatch("
        + bridge::script_expression(bridge::to_json_text(record)) + "," + bridge::to_json_text(ids)
        + ");}else{console.warn(\"[Pavo] no event listeners in this document for \"+"
        + bridge::to_json_text(std::string(event)) + ");}})();";
}

} // namespace pavo::runtime::event
