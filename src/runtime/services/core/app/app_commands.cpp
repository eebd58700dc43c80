/*
 * Answers the page's calls about the application. Each handler takes the service and a Call and
 * gives a Reply; row adapts it to the bridge's form, the table pairs it with a command name, and
 * commands hands the table out. The handlers change no state: their answers are constants or come
 * from the app's context or from static functions of AppService.
 */
#include "config/shell_context.h"
#include "runtime/app.h"
#include "runtime/bridge/command.h"
#include "runtime/services/core/app/app_service.h"

namespace pavo::runtime::app {
namespace {

    using bridge::Call;
    using bridge::Reply;

    Reply name(AppService&, Call const& call)
    {
        return call.app().context().package.name;
    }

    Reply version(AppService&, Call const& call)
    {
        return call.app().context().package.version.to_string();
    }

    Reply identifier(AppService&, Call const& call)
    {
        return call.app().context().config.identifier;
    }

    Reply shell_version(AppService&, Call const&)
    {
        return AppService::shell_version();
    }

    Reply bundle_type(AppService&, Call const&)
    {
        // Having no bundle type is an ordinary answer, given to the page as null rather than as an
        // error.
        if (auto const type = AppService::bundle_type())
            return *type;
        return nullptr;
    }

    Reply supports_multiple_windows(AppService&, Call const&)
    {
        return true;
    }

    // No application-level event exists on this platform (they are macOS's
    // reopen and dock events), so a listener is accepted and never called.
    Reply register_listener(AppService&, Call const& call)
    {
        // The arguments are checked although nothing is stored, so a malformed call still fails.
        // The first one that does not read decides the error: with both missing, the page hears
        // only of `event`.
        if (auto event = call.required<std::string>("event"); !event)
            return std::unexpected(event.error());
        if (auto handler = call.required<bridge::ChannelId>("handler"); !handler)
            return std::unexpected(handler.error());
        return nullptr;
    }

    Reply remove_listener(AppService&, Call const& call)
    {
        if (auto event = call.required<std::string>("event"); !event)
            return std::unexpected(event.error());
        // No listener was recorded, so there is nothing to look the id up in: any id that reads as
        // a 32-bit number succeeds.
        if (auto channel = call.required<std::uint32_t>("channelId"); !channel)
            return std::unexpected(channel.error());
        return nullptr;
    }

    // The commands the permission table refuses from every origin: they exist
    // so that the table, not a missing row, is what turns them down.
    Reply not_on_this_platform(AppService&, Call const& call)
    {
        // The message takes its name from the call, which lets one handler serve several rows and
        // still say which command was refused.
        return fail(std::string(call.command()) + " is not supported on this platform");
    }

    // The handler is a template argument, so each one gets its own adapter at compile time and the
    // table can be constexpr.
    template<Reply (*F)(AppService&, Call const&)> constexpr auto row = bridge::adapt<AppService, F>;

    // Rows stay in byte order of name, as Service::commands requires, so a new one goes in its
    // sorted place: "set_dock_visibility" comes before "shell_version" because "e" sorts before
    // "h".
    constexpr bridge::Command table[] = {
        { "app_hide", row<not_on_this_platform> },
        { "app_show", row<not_on_this_platform> },
        { "bundle_type", row<bundle_type> },
        { "default_window_icon", row<not_on_this_platform> },
        { "fetch_data_store_identifiers", row<not_on_this_platform> },
        { "identifier", row<identifier> },
        { "name", row<name> },
        { "register_listener", row<register_listener> },
        { "remove_data_store", row<not_on_this_platform> },
        { "remove_listener", row<remove_listener> },
        { "set_app_theme", row<not_on_this_platform> },
        { "set_dock_visibility", row<not_on_this_platform> },
        { "shell_version", row<shell_version> },
        { "supports_multiple_windows", row<supports_multiple_windows> },
        { "version", row<version> },
    };

} // namespace

std::span<bridge::Command const> AppService::commands() const
{
    // The table has static storage, so the span stays valid after the call and does not depend on
    // the service's lifetime.
    return table;
}

} // namespace pavo::runtime::app
