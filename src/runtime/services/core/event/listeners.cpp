/*
 * Keeps page listeners by identifier, beside a count per document that bounds how many each may
 * hold. add, forget and keep_only_document change both together; changing one alone would leave
 * the bound wrong. reached_by only reads: it filters by name and target, restores the order of
 * arrival and groups the result by document.
 */
#include "runtime/services/core/event/listeners.h"

#include <algorithm>

namespace pavo::runtime::event {

std::string too_many_listeners()
{
    return "a page may hold at most " + std::to_string(Listeners::max_per_document)
        + " event listeners: unlisten some first";
}

Result<std::uint32_t> Listeners::add(
    std::string event, EventTarget target, std::string webview, std::uint32_t handler, bridge::DocumentId document)
{
    // Creates the count at zero for a document's first listener. The key copies the label, which
    // is moved from further down.
    std::size_t& held = m_per_document[DocumentKey { webview, document }];
    if (held >= max_per_document)
        return fail(too_many_listeners());
    ++held;
    // A page that listens four billion times in one run gets identifiers from
    // the start again, skipping those still held.
    do {
        // After 4294967295 the increment gives 0, which the loop skips, so 1 is tried next.
        ++m_last_id;
    } while (m_last_id == 0 || m_listeners.contains(m_last_id));
    m_listeners.emplace(
        m_last_id, Listener { m_last_id, std::move(event), std::move(target), std::move(webview), handler, document });
    return m_last_id;
}

void Listeners::remove(std::string_view event, std::uint32_t id, std::string_view webview)
{
    auto const found = m_listeners.find(id);
    // All three must match: identifier 7 given with another event name, or from another web view,
    // removes nothing.
    if (found != m_listeners.end() && found->second.event == event && found->second.webview == webview)
        forget(found);
}

void Listeners::forget(ById::iterator listener)
{
    // The count goes first, because its key is read from the listener that the erase below
    // destroys.
    auto const count = m_per_document.find(DocumentKey { listener->second.webview, listener->second.document });
    if (count != m_per_document.end() && --count->second == 0)
        m_per_document.erase(count);
    m_listeners.erase(listener);
}

void Listeners::keep_only_document(std::string_view webview, bridge::DocumentId document)
{
    std::erase_if(m_listeners,
        [&](auto const& entry) { return entry.second.webview == webview && entry.second.document != document; });
    std::erase_if(m_per_document,
        [&](auto const& entry) { return entry.first.first == webview && entry.first.second != document; });
}

std::vector<Delivery> Listeners::reached_by(std::string_view event, std::optional<EventTarget> const& sent_to) const
{
    std::vector<Listener const*> reached;
    for (auto const& [id, listener] : m_listeners)
        if (listener.event == event && (!sent_to || reaches(*sent_to, listener.target)))
            reached.push_back(&listener);
    // Identifiers grow as listeners come; one that wrapped past the largest
    // type value sorts first, which a run never lives to see.
    std::ranges::sort(reached, {}, &Listener::id);

    std::vector<Delivery> deliveries;
    for (Listener const* listener : reached) {
        auto delivery = std::ranges::find_if(deliveries,
            [&](Delivery const& d) { return d.webview == listener->webview && d.document == listener->document; });
        // Inserting may move the vector's storage, so the iterator is taken anew. Listeners 3 and
        // 8 of one document and 5 of another give two deliveries, {3, 8} and {5}.
        if (delivery == deliveries.end())
            delivery = deliveries.insert(deliveries.end(), Delivery { listener->webview, listener->document, {} });
        delivery->ids.push_back(listener->id);
    }
    return deliveries;
}

} // namespace pavo::runtime::event
