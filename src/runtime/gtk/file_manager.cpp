/*
 * Turns paths into file URIs and asks the desktop's file manager over D-Bus to show them, falling
 * back to opening their folders. All paths are converted before anything is sent, so one that has
 * no URI fails the request with nothing shown. The fallback runs only when the bus cannot be
 * reached or the name has no server; an error from the file manager itself goes back to the
 * caller.
 */
#include "runtime/gtk/file_manager.h"

#include "runtime/gtk/gobject_ptr.h"

#include <gio/gio.h>

#include <algorithm>
#include <optional>
#include <string>

namespace pavo::runtime::gtk {
namespace {

    constexpr char const* file_manager_name = "org.freedesktop.FileManager1";
    constexpr char const* file_manager_path = "/org/freedesktop/FileManager1";

    // Gives nullopt when GLib cannot convert the path, as with a relative one: g_filename_to_uri
    // takes absolute paths only.
    std::optional<std::string> file_uri(std::filesystem::path const& path)
    {
        GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
        if (!uri)
            return std::nullopt;
        return std::string(uri.get());
    }

    // The text is copied out before the error is freed, and the caller's pointer becomes null, so
    // it can be reused.
    std::string take_message(GError*& error, char const* otherwise)
    {
        std::string message = error && error->message ? error->message : otherwise;
        g_clear_error(&error);
        return message;
    }

    // Whether the failure only says that nobody serves the name: then the
    // folders are opened instead. Any other failure is the file manager's own.
    bool nobody_serves(GError const* error)
    {
        return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN)
            || g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
    }

    enum class Shown { Yes, NobodyServes };

    Result<Shown> ask_file_manager(std::vector<std::string> const& uris)
    {
        GError* error = nullptr;
        GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
        // Without a session bus no file manager can be asked, which counts as nobody serving: the
        // folders can still be opened.
        if (!bus) {
            g_clear_error(&error);
            return Shown::NobodyServes;
        }
        GVariantBuilder items;
        g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
        for (auto const& uri : uris)
            g_variant_builder_add(&items, "s", uri.c_str());
        // No startup notification id: the file manager raises its window as it
        // sees fit.
        GVariant* reply
            = g_dbus_connection_call_sync(bus.get(), file_manager_name, file_manager_path, file_manager_name,
                "ShowItems", g_variant_new("(ass)", &items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
        if (reply) {
            g_variant_unref(reply);
            return Shown::Yes;
        }
        // Must come before take_message, which frees the error that this test reads.
        if (nobody_serves(error)) {
            g_clear_error(&error);
            return Shown::NobodyServes;
        }
        return fail(take_message(error, "the file manager refused to show the items"));
    }

    Result<void> open_folders(std::vector<std::filesystem::path> const& paths)
    {
        std::vector<std::filesystem::path> folders;
        for (auto const& path : paths) {
            // A path with nothing below its root, such as "/", is itself the folder to open.
            auto folder = path.has_relative_path() ? path.parent_path() : path;
            // One window per folder: /a/x and /a/y open /a once.
            if (std::ranges::find(folders, folder) == folders.end())
                folders.push_back(std::move(folder));
        }
        for (auto const& folder : folders) {
            auto uri = file_uri(folder);
            if (!uri)
                return fail("the folder " + folder.string() + " has no file URI");
            GError* error = nullptr;
            // The first failure ends the loop; folders opened before it stay open.
            if (!g_app_info_launch_default_for_uri(uri->c_str(), nullptr, &error))
                return fail(take_message(error, "no application opens folders"));
        }
        return {};
    }

} // namespace

Result<void> show_items_in_file_manager(std::vector<std::filesystem::path> const& paths)
{
    std::vector<std::string> uris;
    for (auto const& path : paths) {
        auto uri = file_uri(path);
        if (!uri)
            return fail("the path " + path.string() + " has no file URI");
        uris.push_back(std::move(*uri));
    }
    auto shown = ask_file_manager(uris);
    if (!shown)
        return std::unexpected(shown.error());
    if (*shown == Shown::Yes)
        return {};
    return open_folders(paths);
}

} // namespace pavo::runtime::gtk
