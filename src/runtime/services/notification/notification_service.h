#pragma once

#include "runtime/desktop_notification.h"
#include "runtime/serial_tasks.h"
#include "runtime/service.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pavo::config {
struct ShellContext;
}

namespace pavo::runtime::notification {

struct NotificationOptions;

// What the shell does when the user clicks one of the page's notifications.
// Runs on no particular thread: it must post any window work to the main one.
using NotificationClicked = std::function<void(App&)>;

// The page's system notifications: replaces the page's `Notification` with a
// shim whose calls come here, and shows what the page sends through the
// desktop's notification server. Permission is never asked: it is granted.
class NotificationService final : public Service {
public:
    static constexpr std::string_view service_name = "notification";

    // The sound name a page uses for "the system's default notification sound".
    static constexpr std::string_view default_sound = "NSUserNotificationDefaultSoundName";
    // That sound in the freedesktop sound theme.
    static constexpr std::string_view freedesktop_default_sound = "message-new-instant";

    explicit NotificationService(NotificationClicked on_clicked = {});

    std::string_view name() const override { return service_name; }
    std::span<bridge::Command const> commands() const override;
    std::vector<PageScript> page_scripts() const override;

    // Hands the delivery to a worker and returns at once, so that a server
    // that is slow to answer never holds up the page. Deliveries go one at a
    // time, in the order the page asked for them, as the user reads them.
    // What becomes of the delivery is not reported.
    void notify(App& app, NotificationOptions const& options);

    // The notification the desktop gets for the page's options: the page's
    // title or else the product name, its body or else nothing, its sound.
    // Title and body are plain text, bounded (see bounded_plain_text); the
    // backend escapes them for a server that reads markup.
    static DesktopNotification desktop_notification(
        config::ShellContext const& context, NotificationOptions const& options);

    // The page's sound name as a freedesktop sound; none (silence) for an
    // absent or empty name.
    static std::optional<std::string> freedesktop_sound(std::optional<std::string> const& page_sound);

private:
    NotificationClicked m_on_clicked;
    SerialTasks m_deliveries;
};

} // namespace pavo::runtime::notification
