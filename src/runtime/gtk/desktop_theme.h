#pragma once

#include "runtime/theme.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>

namespace pavo::runtime::gtk {

// Follows the desktop's light or dark preference: the settings portal's
// colour scheme (org.freedesktop.portal.Settings on the session bus) where a
// portal answers, and GTK's theme settings otherwise. `on_change` runs on the
// main thread each time the resulting theme changes, never after destruction.
class DesktopTheme {
public:
    explicit DesktopTheme(std::function<void(Theme)> on_change);
    ~DesktopTheme();

    DesktopTheme(DesktopTheme const&) = delete;
    DesktopTheme& operator=(DesktopTheme const&) = delete;

    Theme current() const { return m_theme; }

private:
    static void on_gtk_setting(GObject*, GParamSpec*, gpointer self);
    static void on_bus(GObject*, GAsyncResult* result, gpointer self);
    static void on_portal_signal(GDBusConnection*, char const* sender, char const* path, char const* interface,
        char const* signal, GVariant* parameters, gpointer self);
    static void on_portal_read(GObject* bus, GAsyncResult* result, gpointer self);
    void portal_value(GVariant* value);
    Theme computed() const;
    void update();

    std::function<void(Theme)> m_on_change;
    GtkSettings* m_settings = nullptr;
    GDBusConnection* m_bus = nullptr;
    GCancellable* m_cancellable = nullptr;
    guint m_subscription = 0;
    std::optional<ColorScheme> m_preference;
    Theme m_theme = Theme::Light;
};

} // namespace pavo::runtime::gtk
