/*
 * Connects three page commands to the window-state service. A handler takes its arguments from the
 * call, gives up with the error of the first one it cannot get, passes the rest to the service
 * method of the same name and turns the result into a reply. The table that lists the handlers is
 * constant and lasts for the whole run, so a span over it stays valid.
 */
#include "runtime/bridge/command.h"
#include "runtime/services/window_state/window_state_service.h"

namespace pavo::runtime::window_state {
namespace {

    using bridge::Call;
    using bridge::Reply;

    Reply filename(WindowStateService& service, Call const&)
    {
        return service.filename();
    }

    Reply restore_state(WindowStateService& service, Call const& call)
    {
        // The label is read before the flags, so a call that lacks both reports the label.
        auto label = call.required<std::string>("label");
        if (!label)
            return std::unexpected(label.error());
        auto flags = call.required<std::uint32_t>("flags");
        if (!flags)
            return std::unexpected(flags.error());
        if (auto restored = service.restore_state(call.app(), *label, *flags); !restored)
            return std::unexpected(restored.error());
        // Success has no value to give back, so the reply is null.
        return nullptr;
    }

    Reply save_window_state(WindowStateService& service, Call const& call)
    {
        auto flags = call.required<std::uint32_t>("flags");
        if (!flags)
            return std::unexpected(flags.error());
        if (auto saved = service.save_window_state(call.app(), *flags); !saved)
            return std::unexpected(saved.error());
        return nullptr;
    }

    // The permission table grants none of these: they are here so that the
    // table, not a missing row, is what refuses them.
    constexpr bridge::Command table[] = {
        { "filename", bridge::adapt<WindowStateService, filename> },
        { "restore_state", bridge::adapt<WindowStateService, restore_state> },
        { "save_window_state", bridge::adapt<WindowStateService, save_window_state> },
    };

} // namespace

std::span<bridge::Command const> WindowStateService::commands() const
{
    return table;
}

} // namespace pavo::runtime::window_state
