/*
 * Keeps one theme value current from two sources: GTK's settings, which can be read at once, and
 * the portal's colour scheme, which arrives later over the session bus. Start-up is a chain of
 * asynchronous steps: get the bus, subscribe to changes, then read the present value. New values
 * from either source lead to update(), which works the theme out again and reports it only if it
 * differs. The C callbacks carry a plain pointer to the object, so the destructor has to
 * disconnect, cancel and unsubscribe whatever is still outstanding.
 */
#include "runtime/gtk/desktop_theme.h"

#include "runtime/gtk/callback_guard.h"

#include <string>

namespace pavo::runtime::gtk {
namespace {

    constexpr char const* portal_name = "org.freedesktop.portal.Desktop";
    constexpr char const* portal_path = "/org/freedesktop/portal/desktop";
    constexpr char const* settings_interface = "org.freedesktop.portal.Settings";
    constexpr char const* appearance = "org.freedesktop.appearance";
    constexpr char const* color_scheme_key = "color-scheme";

    // Read answers the value wrapped once more than ReadOne does; take both.
    GVariant* unwrap(GVariant* value)
    {
        // Takes a reference of its own, so each turn can release the outer wrapper while the
        // caller's reference stays intact. A value that is already plain passes straight through;
        // in both cases the caller must unref the result.
        g_variant_ref(value);
        while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
            GVariant* inner = g_variant_get_variant(value);
            g_variant_unref(value);
            value = inner;
        }
        return value;
    }

} // namespace

DesktopTheme::DesktopTheme(std::function<void(Theme)> on_change)
    : m_on_change(std::move(on_change))
{
    // Borrowed from GTK, so it is never unreffed here. It is null when there is no default screen,
    // and computed() then works without it.
    m_settings = gtk_settings_get_default();
    if (m_settings) {
        g_signal_connect(m_settings, "notify::gtk-theme-name", G_CALLBACK(on_gtk_setting), this);
        g_signal_connect(m_settings, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(on_gtk_setting), this);
    }
    // Without a session bus there is no portal to ask: GTK's settings decide.
    // Asked without waiting, so that a slow bus does not hold up the window.
    m_cancellable = g_cancellable_new();
    // The callback comes from a later turn of the main loop, so on_bus cannot run before m_theme
    // is set below.
    g_bus_get(G_BUS_TYPE_SESSION, m_cancellable, on_bus, this);
    // The theme the window starts with is no change to report.
    m_theme = computed();
}

DesktopTheme::~DesktopTheme()
{
    if (m_settings)
        g_signal_handlers_disconnect_by_data(m_settings, this);
    if (m_cancellable) {
        // A call still in flight completes after this object is gone. The cancellation makes it
        // finish with an error, which is how on_bus and on_portal_read learn to leave the pointer
        // alone.
        g_cancellable_cancel(m_cancellable);
        g_object_unref(m_cancellable);
    }
    if (m_bus) {
        // The id is zero until on_bus has subscribed.
        if (m_subscription)
            g_dbus_connection_signal_unsubscribe(m_bus, m_subscription);
        g_object_unref(m_bus);
    }
}

void DesktopTheme::on_gtk_setting(GObject*, GParamSpec*, gpointer self)
{
    guarded([&] { static_cast<DesktopTheme*>(self)->update(); });
}

void DesktopTheme::on_bus(GObject*, GAsyncResult* result, gpointer data)
{
    guarded([&] {
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_finish(result, &error);
        // Cancelled means the watcher is gone: `data` must not be touched.
        g_clear_error(&error);
        if (!bus)
            return;
        auto* self = static_cast<DesktopTheme*>(data);
        if (g_cancellable_is_cancelled(self->m_cancellable)) {
            g_object_unref(bus);
            return;
        }
        // Takes over the reference from g_bus_get_finish; the destructor releases it.
        self->m_bus = bus;
        // Subscribed before the read below, so that a change between the two is not missed.
        // `appearance` filters on the signal's first argument, which keeps other namespaces'
        // settings from waking us.
        self->m_subscription = g_dbus_connection_signal_subscribe(bus, portal_name, settings_interface,
            "SettingChanged", portal_path, appearance, G_DBUS_SIGNAL_FLAGS_NONE, on_portal_signal, self, nullptr);
        // GDBus checks the reply against "(v)" and turns any other shape into an error, so
        // on_portal_read can unpack without a test. The -1 selects the default timeout.
        g_dbus_connection_call(bus, portal_name, portal_path, settings_interface, "Read",
            g_variant_new("(ss)", appearance, color_scheme_key), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1,
            self->m_cancellable, on_portal_read, self);
    });
}

void DesktopTheme::on_portal_signal(
    GDBusConnection*, char const*, char const*, char const*, char const*, GVariant* parameters, gpointer self)
{
    guarded([&] {
        // The subscription does not check argument types, and g_variant_get requires a matching
        // format.
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)")))
            return;
        char const* name_space = nullptr;
        char const* key = nullptr;
        GVariant* value = nullptr;
        // The "&s" strings point into `parameters` and are not freed; `value` is a new reference,
        // released below.
        g_variant_get(parameters, "(&s&sv)", &name_space, &key, &value);
        if (std::string(name_space) == appearance && std::string(key) == color_scheme_key)
            static_cast<DesktopTheme*>(self)->portal_value(value);
        g_variant_unref(value);
    });
}

void DesktopTheme::on_portal_read(GObject* bus, GAsyncResult* result, gpointer self)
{
    guarded([&] {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
        // Cancelled means the watcher is gone: `self` must not be touched.
        if (!reply) {
            // With any other error, such as no portal on the bus, m_preference stays as it was.
            bool const gone = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            g_clear_error(&error);
            if (!gone)
                static_cast<DesktopTheme*>(self)->update();
            return;
        }
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        static_cast<DesktopTheme*>(self)->portal_value(value);
        g_variant_unref(value);
        g_variant_unref(reply);
    });
}

void DesktopTheme::portal_value(GVariant* value)
{
    GVariant* plain = unwrap(value);
    // A value of another type leaves the last known preference in place.
    if (plain && g_variant_is_of_type(plain, G_VARIANT_TYPE_UINT32))
        m_preference = color_scheme_from(g_variant_get_uint32(plain));
    if (plain)
        g_variant_unref(plain);
    update();
}

// Reads GTK's settings afresh on each call instead of caching them. Without a settings object the
// inputs are the portal's preference, an empty theme name and no wish for dark.
Theme DesktopTheme::computed() const
{
    gchar* theme_name = nullptr;
    gboolean prefer_dark = FALSE;
    if (m_settings)
        g_object_get(
            m_settings, "gtk-theme-name", &theme_name, "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
    Theme const theme = desktop_theme(
        m_preference, theme_name ? theme_name : "", prefer_dark ? PreferDarkTheme::Yes : PreferDarkTheme::No);
    g_free(theme_name);
    return theme;
}

void DesktopTheme::update()
{
    Theme const theme = computed();
    if (theme == m_theme)
        return;
    // Stored before the callback, so that current() already answers the new theme from inside it.
    m_theme = theme;
    if (m_on_change)
        m_on_change(theme);
}

} // namespace pavo::runtime::gtk
