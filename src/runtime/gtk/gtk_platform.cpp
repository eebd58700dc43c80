#include "runtime/gtk/gtk_platform.h"

#include "runtime/gtk/file_manager.h"
#include "runtime/gtk/gobject_ptr.h"
#include "runtime/gtk/image_decoder.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <fcntl.h>
#include <unistd.h>

namespace pavo::runtime::gtk {
namespace {

    // The handler GIO itself would pick: the one registered for the scheme,
    // else the one for the content type of what the URL names (file: URLs).
    GObjectPtr<GAppInfo> default_handler_for(std::string const& url)
    {
        GCharPtr scheme(g_uri_parse_scheme(url.c_str()));
        if (scheme) {
            if (GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.get()))
                return GObjectPtr<GAppInfo>(handler);
        }
        GObjectPtr<GFile> file(g_file_new_for_uri(url.c_str()));
        return GObjectPtr<GAppInfo>(g_file_query_default_handler(file.get(), nullptr, nullptr));
    }

    // The time of the click that asked, so that a window manager guarding focus
    // lets the browser come to the front.
    GObjectPtr<GAppLaunchContext> launch_context()
    {
        GdkDisplay* display = gdk_display_get_default();
        if (!display)
            return nullptr;
        GdkAppLaunchContext* context = gdk_display_get_app_launch_context(display);
        gdk_app_launch_context_set_timestamp(context, gtk_get_current_event_time());
        return GObjectPtr<GAppLaunchContext>(G_APP_LAUNCH_CONTEXT(context));
    }

    class DevNull {
    public:
        DevNull()
            : m_fd(::open("/dev/null", O_RDWR | O_CLOEXEC))
        {
        }
        ~DevNull()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        DevNull(DevNull const&) = delete;
        DevNull& operator=(DevNull const&) = delete;

        int fd() const { return m_fd; }

    private:
        int m_fd;
    };

    Result<void> launch(GAppInfo* handler, std::string const& url, GAppLaunchContext* context)
    {
        GList uris { const_cast<char*>(url.c_str()), nullptr, nullptr };
        GError* error = nullptr;
        bool launched = false;
        DevNull nothing;
        if (G_IS_DESKTOP_APP_INFO(handler) && nothing.fd() >= 0) {
            // The handler's warnings must not land in our output, and a program
            // reading our output must not wait until the browser exits.
            launched = g_desktop_app_info_launch_uris_as_manager_with_fds(G_DESKTOP_APP_INFO(handler), &uris, context,
                G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, nothing.fd(), nothing.fd(), nothing.fd(),
                &error);
        } else {
            launched = g_app_info_launch_uris(handler, &uris, context, &error);
        }
        if (launched)
            return {};
        std::string message = error ? error->message : "the default application cannot be started";
        g_clear_error(&error);
        return fail(std::move(message));
    }

} // namespace

Result<void> GtkPlatform::open_url(std::string const& url)
{
    auto handler = default_handler_for(url);
    if (!handler)
        return fail("no application opens this address");
    auto context = launch_context();
    return launch(handler.get(), url, context.get());
}

Result<void> GtkPlatform::show_items(std::vector<std::filesystem::path> const& paths)
{
    return show_items_in_file_manager(paths);
}

std::optional<std::filesystem::path> GtkPlatform::app_config_dir(std::string_view identifier) const
{
    // GLib settles XDG_CONFIG_HOME and its ~/.config fallback once per process.
    char const* base = g_get_user_config_dir();
    if (!base || !*base || identifier.empty())
        return std::nullopt;
    return std::filesystem::path(base) / identifier;
}

// Read afresh each time, like the user-dirs file, so that a folder the user
// moved is found where it is now.
Result<std::filesystem::path> GtkPlatform::folder(Folder folder) const
{
    return freedesktop_folder(folder, FolderEnvironment::of_this_process());
}

Result<void> GtkPlatform::show_notification(DesktopNotification notification, NotificationActivated on_activated)
{
    return m_notifications.show(std::move(notification), std::move(on_activated));
}

Result<RgbaImage> GtkPlatform::decode_image(std::span<std::uint8_t const> bytes) const
{
    return gtk::decode_image(bytes);
}

} // namespace pavo::runtime::gtk
