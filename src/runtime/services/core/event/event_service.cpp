#include "runtime/services/core/event/event_service.h"

#include "runtime/app.h"
#include "runtime/services/core/event/window_events.h"
#include "runtime/window.h"

namespace pavo::runtime::event {

void EventService::emit(
    App& app, std::string_view event, nlohmann::json const& payload, std::optional<EventTarget> const& sent_to)
{
    for (auto const& delivery : m_listeners.reached_by(event, sent_to)) {
        // Each window has one web view, and the two share their label.
        Window* window = app.window(delivery.webview);
        if (!window)
            continue;
        // Listeners of a document that has gone never hear another event, and
        // are forgotten the first time one comes.
        if (delivery.document != window->current_document()) {
            m_listeners.keep_only_document(delivery.webview, window->current_document());
            continue;
        }
        window->run_in_document(delivery.document, dispatch_script(event, payload, delivery.ids));
    }
}

std::string payload_too_large()
{
    return "an event payload may hold at most " + std::to_string(EventService::max_payload_bytes) + " bytes of JSON";
}

void EventService::on_page_committed(App&, Window& window)
{
    m_listeners.keep_only_document(window.label(), window.current_document());
}

void EventService::on_window_event(App& app, Window& window, WindowEvent const& event)
{
    auto const message = window_event_message(event);
    // The window and the web view that fills it: a listener of either hears it.
    emit(app, message.event, message.payload, EventTarget { TargetKind::WebviewWindow, window.label() });
}

} // namespace pavo::runtime::event
