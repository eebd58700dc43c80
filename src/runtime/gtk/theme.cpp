#include "runtime/gtk/theme.h"

#include "runtime/gtk/gobject_ptr.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace pavo::runtime::gtk {
namespace {

    // A portal that is not running is not started for this: the answer would
    // come too late for the window's main thread, which waits for it.
    constexpr gint portal_timeout_ms = 200;

    // The settings portal's "color-scheme": 1 prefers dark, 2 prefers light,
    // 0 (or anything else) states no preference.
    std::optional<Theme> portal_preference()
    {
        GError* error = nullptr;
        GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
        g_clear_error(&error);
        if (!bus)
            return std::nullopt;
        GVariant* reply = g_dbus_connection_call_sync(bus.get(), "org.freedesktop.portal.Desktop",
            "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "Read",
            g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
            G_DBUS_CALL_FLAGS_NO_AUTO_START, portal_timeout_ms, nullptr, &error);
        g_clear_error(&error);
        if (!reply)
            return std::nullopt;
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        g_variant_unref(reply);
        // Read wraps the value in one more variant than the setting has.
        while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
            GVariant* inner = g_variant_get_variant(value);
            g_variant_unref(value);
            value = inner;
        }
        std::optional<Theme> theme;
        if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
            auto const scheme = g_variant_get_uint32(value);
            if (scheme == 1)
                theme = Theme::Dark;
            else if (scheme == 2)
                theme = Theme::Light;
        }
        if (value)
            g_variant_unref(value);
        return theme;
    }

    Theme toolkit_theme(GtkWidget* widget)
    {
        GtkSettings* settings = gtk_settings_get_for_screen(gtk_widget_get_screen(widget));
        if (!settings)
            return Theme::Light;
        gboolean prefer_dark = FALSE;
        gchar* name = nullptr;
        g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name, nullptr);
        std::string theme_name = name ? name : "";
        g_free(name);
        if (prefer_dark)
            return Theme::Dark;
        std::ranges::transform(
            theme_name, theme_name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return theme_name.ends_with("-dark") || theme_name.ends_with(":dark") ? Theme::Dark : Theme::Light;
    }

} // namespace

std::optional<Theme> desktop_theme(GtkWidget* widget)
{
    if (auto preference = portal_preference())
        return preference;
    return toolkit_theme(widget);
}

} // namespace pavo::runtime::gtk
