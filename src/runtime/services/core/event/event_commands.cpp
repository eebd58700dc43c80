#include "runtime/bridge/command.h"
#include "runtime/services/core/event/event_name.h"
#include "runtime/services/core/event/event_service.h"

namespace pavo::runtime::event {
namespace {

    using bridge::Call;
    using bridge::Reply;

    Result<std::string> event_name(Call const& call)
    {
        auto name = call.required<std::string>("event");
        if (!name)
            return std::unexpected(name.error());
        if (!is_valid_event_name(*name))
            return fail(std::string(invalid_event_name));
        return name;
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
        return service.listeners().add(
            std::move(*name), std::move(*target), call.request().webview_label, *handler, call.request().document);
    }

    Reply unlisten(EventService& service, Call const& call)
    {
        auto name = event_name(call);
        if (!name)
            return std::unexpected(name.error());
        auto id = call.required<std::uint32_t>("eventId");
        if (!id)
            return std::unexpected(id.error());
        service.listeners().remove(*name, *id, call.request().webview_label);
        return nullptr;
    }

    Reply emit(EventService& service, Call const& call)
    {
        auto name = event_name(call);
        if (!name)
            return std::unexpected(name.error());
        auto payload = call.optional<nlohmann::json>("payload");
        if (!payload)
            return std::unexpected(payload.error());
        service.emit(call.app(), *name, payload->value_or(nullptr));
        return nullptr;
    }

    Reply emit_to(EventService& service, Call const& call)
    {
        auto target = call.required<EventTarget>("target");
        if (!target)
            return std::unexpected(target.error());
        auto name = event_name(call);
        if (!name)
            return std::unexpected(name.error());
        auto payload = call.optional<nlohmann::json>("payload");
        if (!payload)
            return std::unexpected(payload.error());
        service.emit(call.app(), *name, payload->value_or(nullptr), *target);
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
    return table;
}

} // namespace pavo::runtime::event
