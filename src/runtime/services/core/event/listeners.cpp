#include "runtime/services/core/event/listeners.h"

#include <algorithm>

namespace pavo::runtime::event {

std::uint32_t Listeners::add(std::string event, EventTarget target, std::string webview, std::uint32_t handler)
{
    // A page that listens four billion times in one run gets identifiers from
    // the start again, skipping those still held.
    auto in_use
        = [this](std::uint32_t id) { return std::ranges::find(m_listeners, id, &Listener::id) != m_listeners.end(); };
    do {
        ++m_last_id;
    } while (m_last_id == 0 || in_use(m_last_id));
    m_listeners.push_back(Listener { m_last_id, std::move(event), std::move(target), std::move(webview), handler });
    return m_last_id;
}

void Listeners::remove(std::string_view event, std::uint32_t id, std::string_view webview)
{
    std::erase_if(m_listeners, [&](Listener const& listener) {
        return listener.id == id && listener.event == event && listener.webview == webview;
    });
}

std::vector<Delivery> Listeners::reached_by(std::string_view event, std::optional<EventTarget> const& sent_to) const
{
    std::vector<Delivery> deliveries;
    for (auto const& listener : m_listeners) {
        if (listener.event != event || (sent_to && !reaches(*sent_to, listener.target)))
            continue;
        auto delivery = std::ranges::find(deliveries, listener.webview, &Delivery::webview);
        if (delivery == deliveries.end())
            delivery = deliveries.insert(deliveries.end(), Delivery { listener.webview, {} });
        delivery->ids.push_back(listener.id);
    }
    return deliveries;
}

} // namespace pavo::runtime::event
