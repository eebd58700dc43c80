#include "runtime/gtk/gtk_platform.h"

#include <gio/gio.h>

namespace pavo::runtime::gtk {

Result<void> GtkPlatform::open_url(std::string const& url)
{
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error))
        return {};
    std::string message = error ? error->message : "no application opens this address";
    g_clear_error(&error);
    return fail(std::move(message));
}

std::optional<std::filesystem::path> GtkPlatform::app_config_dir(std::string_view identifier) const
{
    // GLib settles XDG_CONFIG_HOME and its ~/.config fallback once per process.
    char const* base = g_get_user_config_dir();
    if (!base || !*base || identifier.empty())
        return std::nullopt;
    return std::filesystem::path(base) / identifier;
}

Result<void> GtkPlatform::show_notification(DesktopNotification notification, NotificationActivated on_activated)
{
    return m_notifications.show(std::move(notification), std::move(on_activated));
}

} // namespace pavo::runtime::gtk
