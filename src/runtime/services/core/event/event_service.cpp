#include "runtime/services/core/event/event_service.h"

#include "runtime/app.h"
#include "runtime/services/core/event/window_events.h"
#include "runtime/window.h"

namespace pavo::runtime::event {

void EventService::emit(
    App& app, std::string_view event, nlohmann::json const& payload, std::optional<EventTarget> const& sent_to) const
{
    for (auto const& delivery : m_listeners.reached_by(event, sent_to)) {
        // Each window has one web view, and the two share their label.
        if (Window* window = app.window(delivery.webview))
            window->evaluate_script(dispatch_script(event, payload, delivery.ids));
    }
}

void EventService::on_window_event(App& app, Window& window, WindowEvent const& event)
{
    auto const message = window_event_message(event);
    // The window and the web view that fills it: a listener of either hears it.
    emit(app, message.event, message.payload, EventTarget { TargetKind::WebviewWindow, window.label() });
}

} // namespace pavo::runtime::event
