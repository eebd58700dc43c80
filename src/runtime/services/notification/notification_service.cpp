/*
 * Builds a desktop notification from the decoded options and posts its delivery to a task queue,
 * whose task passes it to the platform with a click callback. The text is bounded and copied
 * before posting, so the task does not depend on the caller's options.
 */
#include "runtime/services/notification/notification_service.h"

#include "config/shell_context.h"
#include "runtime/app.h"
#include "runtime/notification_text.h"
#include "runtime/platform.h"
#include "runtime/services/notification/notification_options.h"
#include "runtime/services/notification/scripts.h"

namespace pavo::runtime::notification {

NotificationService::NotificationService(NotificationClicked on_clicked)
    : m_on_clicked(std::move(on_clicked))
{
}

std::vector<PageScript> NotificationService::page_scripts() const
{
    return { PageScript { std::string(scripts::shim), ScriptFrames::MainFrameOnly } };
}

void NotificationService::notify(App& app, NotificationOptions const& options)
{
    NotificationActivated on_activated;
    // Stays empty when there is no click handler. Otherwise it owns a copy of the handler but
    // refers to the App, which must outlive the callback.
    if (m_on_clicked)
        on_activated = [&app, on_clicked = m_on_clicked] { on_clicked(app); };
    // The captures are evaluated here, on the calling thread; `mutable` lets the task move them
    // out.
    m_deliveries.post(app,
        [&app, notification = desktop_notification(app.context(), options),
            on_activated = std::move(on_activated)]() mutable {
            // Dropped on failure: the page was answered when the task was handed over.
            (void)app.platform().show_notification(std::move(notification), std::move(on_activated));
        });
}

DesktopNotification NotificationService::desktop_notification(
    config::ShellContext const& context, NotificationOptions const& options)
{
    // Only an absent title falls back to the product name; an empty one counts as given.
    return DesktopNotification {
        .app_name = context.config.product_name,
        .desktop_entry = context.config.identifier,
        .app_icon = context.config.identifier,
        .summary
        = bounded_plain_text(options.title.value_or(context.config.product_name), max_notification_title_chars),
        .body = bounded_plain_text(options.body.value_or(std::string()), max_notification_body_chars),
        .sound_name = freedesktop_sound(options.sound),
    };
}

std::optional<std::string> NotificationService::freedesktop_sound(std::optional<std::string> const& page_sound)
{
    if (!page_sound || page_sound->empty())
        return std::nullopt;
    if (*page_sound == default_sound)
        return std::string(freedesktop_default_sound);
    // Other names pass through unchanged.
    return page_sound;
}

} // namespace pavo::runtime::notification
