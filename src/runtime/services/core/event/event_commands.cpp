/*
 * Turns the page's four event calls into work on EventService. Each handler checks its arguments
 * one by one and returns the first refusal before anything changes, so a refused call leaves the
 * listeners as they were and sends nothing. listen and unlisten edit the listener records under
 * the caller's own web view label; emit and emit_to hand a name and a bounded payload to
 * EventService::emit.
 */
#include "runtime/bridge/command.h"
#include "runtime/bridge/json_text.h"
#include "runtime/services/core/event/event_name.h"
#include "runtime/services/core/event/event_service.h"

namespace pavo::runtime::event {
namespace {

    using bridge::Call;
    using bridge::Reply;

    // Shared by all four handlers, so a name that cannot be listened for cannot be emitted either:
    // "a b" is refused for its space.
    Result<std::string> event_name(Call const& call)
    {
        auto name = call.required<std::string>("event");
        if (!name)
            return std::unexpected(name.error());
        if (!is_valid_event_name(*name))
            return fail(std::string(invalid_event_name));
        return name;
    }

    // Adds to `bytes` at least what the value's JSON text takes, stopping as
    // soon as that passes `limit`: a payload of many megabytes is refused
    // without writing its text. The parser bounds the nesting, and so this
    // recursion.
    void count_text_bytes(nlohmann::json const& value, std::size_t limit, std::size_t& bytes)
    {
        if (bytes > limit)
            return;
        switch (value.type()) {
        case nlohmann::json::value_t::string:
            // The two quotes. Escapes are left out: a three-byte text with a line break in the
            // middle counts 5, though its JSON takes 6.
            bytes += value.get_ref<std::string const&>().size() + 2;
            return;
        case nlohmann::json::value_t::array:
            bytes += 2 + value.size();
            for (auto const& item : value)
                count_text_bytes(item, limit, bytes);
            return;
        case nlohmann::json::value_t::object:
            bytes += 2 + value.size();
            for (auto const& [key, item] : value.items()) {
                bytes += key.size() + 3;
                count_text_bytes(item, limit, bytes);
            }
            return;
        default:
            bytes += 1;
            return;
        }
    }

    // Every listener's page runs a script that holds the payload: a bound here
    // keeps one emit from holding the main thread for seconds.
    Result<nlohmann::json> event_payload(Call const& call)
    {
        auto payload = call.optional<nlohmann::json>("payload");
        if (!payload)
            return std::unexpected(payload.error());
        // A call without a payload sends JSON null.
        if (!*payload)
            return nullptr;
        std::size_t at_least = 0;
        count_text_bytes(**payload, EventService::max_payload_bytes, at_least);
        // The count goes first: once it is over the limit, the second test is skipped and no text
        // is written. Only the written text shows what escapes add, so a payload that passes the
        // count is measured again.
        if (at_least > EventService::max_payload_bytes
            || bridge::to_json_text(**payload).size() > EventService::max_payload_bytes)
            return fail(payload_too_large());
        return std::move(**payload);
    }

    Reply listen(EventService& service, Call const& call)
    {
        auto name = event_name(call);
        if (!name)
            return std::unexpected(name.error());
        auto target = call.required<EventTarget>("target");
        if (!target)
            return std::unexpected(target.error());
        auto handler = call.required<std::uint32_t>("handler");
        if (!handler)
            return std::unexpected(handler.error());
        // Label and document come from the request, not from the page's arguments, so the listener
        // is tied to the document that called. The identifier returned is what unlisten expects as
        // "eventId".
        auto id = service.listeners().add(
            std::move(*name), std::move(*target), call.request().webview_label, *handler, call.request().document);
        if (!id)
            return std::unexpected(id.error());
        return *id;
    }

    Reply unlisten(EventService& service, Call const& call)
    {
        auto name = event_name(call);
        if (!name)
            return std::unexpected(name.error());
        auto id = call.required<std::uint32_t>("eventId");
        if (!id)
            return std::unexpected(id.error());
        // Nothing is reported back when no listener matches, so the reply is null either way.
        service.listeners().remove(*name, *id, call.request().webview_label);
        return nullptr;
    }

    Reply emit(EventService& service, Call const& call)
    {
        auto name = event_name(call);
        if (!name)
            return std::unexpected(name.error());
        auto payload = event_payload(call);
        if (!payload)
            return std::unexpected(payload.error());
        service.emit(call.app(), *name, *payload);
        return nullptr;
    }

    Reply emit_to(EventService& service, Call const& call)
    {
        // The target is checked before the name, so a call wrong in both is refused for its
        // target.
        auto target = call.required<EventTarget>("target");
        if (!target)
            return std::unexpected(target.error());
        auto name = event_name(call);
        if (!name)
            return std::unexpected(name.error());
        auto payload = event_payload(call);
        if (!payload)
            return std::unexpected(payload.error());
        service.emit(call.app(), *name, *payload, *target);
        return nullptr;
    }

    template<Reply (*F)(EventService&, Call const&)> constexpr auto row = bridge::adapt<EventService, F>;

    // On the main thread: listeners are kept there and pages are reached from there.
    constexpr bridge::Command table[] = {
        { "emit", row<emit> },
        { "emit_to", row<emit_to> },
        { "listen", row<listen> },
        { "unlisten", row<unlisten> },
    };

} // namespace

std::span<bridge::Command const> EventService::commands() const
{
    // The table has static storage, so the span outlives the call.
    return table;
}

} // namespace pavo::runtime::event
