#pragma once

#include "runtime/bridge/request.h"
#include "runtime/result.h"
#include "runtime/services/core/event/event_target.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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
    // The document that listens: no other hears its events.
    bridge::DocumentId document = 0;
};

// The listeners of one document of a web view that an event reaches, in the
// order they were added.
struct Delivery {
    std::string webview;
    bridge::DocumentId document;
    std::vector<std::uint32_t> ids;
};

// Every page listener of every web view, until its page unlistens it or its
// document goes. Adding and removing one take the same time however many a
// page holds. Main thread only.
class Listeners {
public:
    // Far more than a page listens for in earnest; what keeps one that
    // listens in a loop from growing the shell without end.
    static constexpr std::size_t max_per_document = 10000;

    // Records the listener and returns its new identifier, never 0 and never
    // one still in use; refused when its document holds max_per_document.
    Result<std::uint32_t> add(std::string event, EventTarget target, std::string webview, std::uint32_t handler,
        bridge::DocumentId document = 0);

    // Removes the listener `id` of `event` that `webview` added. A page can
    // only unlisten its own view's listeners; an unknown one is not an error,
    // since a page may unlisten twice.
    void remove(std::string_view event, std::uint32_t id, std::string_view webview);

    // Forgets the listeners of `webview` that belong to any document but
    // `document`, the one it shows now.
    void keep_only_document(std::string_view webview, bridge::DocumentId document);

    // Whom an event reaches: every listener of it for an event sent to no
    // target in particular, else those whose target the event's reaches.
    std::vector<Delivery> reached_by(std::string_view event, std::optional<EventTarget> const& sent_to) const;

    std::size_t size() const { return m_listeners.size(); }
    bool empty() const { return m_listeners.empty(); }

private:
    using DocumentKey = std::pair<std::string, bridge::DocumentId>;

    using ById = std::unordered_map<std::uint32_t, Listener>;

    void forget(ById::iterator listener);

    // By identifier, which grows with each listener until it wraps: the
    // order listeners came in, which deliveries keep.
    ById m_listeners;
    // How many each document holds, for its bound.
    std::map<DocumentKey, std::size_t> m_per_document;
    std::uint32_t m_last_id = 0;
};

// The text a listen beyond the bound is refused with.
std::string too_many_listeners();

} // namespace pavo::runtime::event
