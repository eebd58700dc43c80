#pragma once

#include "runtime/desktop_notification.h"
#include "runtime/result.h"

#include <memory>
#include <mutex>

namespace pavo::runtime::gtk {

// The desktop's notification server (org.freedesktop.Notifications on the
// session bus) through libnotify. libnotify is not safe to call from several
// threads, and it delivers the server's signals (a click, a close) in the
// main context of the thread that first used it; so everything it does
// happens on one thread of its own, started by the first notification, with
// a main context of its own. A caller waits for its delivery a bounded time.
class DesktopNotifications {
public:
    DesktopNotifications() = default;
    // Waits briefly for the notification thread to end; one still inside a
    // call to a server that does not answer is left to finish on its own.
    ~DesktopNotifications();

    DesktopNotifications(DesktopNotifications const&) = delete;
    DesktopNotifications& operator=(DesktopNotifications const&) = delete;

    // Blocks until the server has taken or refused the notification, or the
    // wait's bound has passed. Any thread but the notification thread.
    Result<void> show(DesktopNotification notification, NotificationActivated on_activated);

    struct Thread;

private:
    std::once_flag m_started;
    // Shared with the thread, which may outlive this object at exit.
    std::shared_ptr<Thread> m_thread;
};

} // namespace pavo::runtime::gtk
