#include "runtime/bridge/command.h"
#include "runtime/services/notification/notification_options.h"
#include "runtime/services/notification/notification_service.h"

namespace pavo::runtime::notification {
namespace {

    using bridge::Call;
    using bridge::Reply;

    // Decoding happens here, on the main thread, so that a bad field fails the
    // call before anything is handed over.
    Reply notify(NotificationService& service, Call const& call)
    {
        auto options = call.required<NotificationOptions>("options");
        if (!options)
            return std::unexpected(options.error());
        service.notify(call.app(), *options);
        return nullptr;
    }

    // The user is never asked: on the desktop, showing notifications needs no
    // permission.
    Reply request_permission(NotificationService&, Call const&)
    {
        return "granted";
    }

    Reply is_permission_granted(NotificationService&, Call const&)
    {
        return true;
    }

    template<Reply (*F)(NotificationService&, Call const&)> constexpr auto row = bridge::adapt<NotificationService, F>;

    // The permission table admits more commands of this service (channels,
    // pending and active lists, listeners): they have no meaning on this
    // platform, so they have no row and answer "Command <name> not found".
    constexpr bridge::Command table[] = {
        { "is_permission_granted", row<is_permission_granted> },
        { "notify", row<notify> },
        { "request_permission", row<request_permission> },
    };

} // namespace

std::span<bridge::Command const> NotificationService::commands() const
{
    return table;
}

} // namespace pavo::runtime::notification
