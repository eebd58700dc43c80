#pragma once

#include "runtime/services/core/event/event_target.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::runtime::event {

// One page listener as the native side keeps it.
struct Listener {
    std::uint32_t id;
    std::string event;
    EventTarget target;
    // The web view whose page listens: the only place its handler exists.
    std::string webview;
    // The page callback that runs the handler; the page's registry holds it too.
    std::uint32_t handler;
};

// The listeners of one web view that an event reaches, in the order they were added.
struct Delivery {
    std::string webview;
    std::vector<std::uint32_t> ids;
};

// Every page listener of every web view, until its page unlistens it.
// Main thread only.
class Listeners {
public:
    // Records the listener and returns its new identifier, never 0 and never
    // one still in use.
    std::uint32_t add(std::string event, EventTarget target, std::string webview, std::uint32_t handler);

    // Removes the listener `id` of `event` that `webview` added. A page can
    // only unlisten its own view's listeners; an unknown one is not an error,
    // since a page may unlisten twice.
    void remove(std::string_view event, std::uint32_t id, std::string_view webview);

    // Whom an event reaches: every listener of it for an event sent to no
    // target in particular, else those whose target the event's reaches.
    std::vector<Delivery> reached_by(std::string_view event, std::optional<EventTarget> const& sent_to) const;

    std::vector<Listener> const& all() const { return m_listeners; }

private:
    std::vector<Listener> m_listeners;
    std::uint32_t m_last_id = 0;
};

} // namespace pavo::runtime::event
