#pragma once

#include "runtime/desktop_notification.h"
#include "runtime/image.h"
#include "runtime/result.h"
#include "runtime/user_folders.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::runtime {

// What a backend offers besides windows: the system's handlers, folders and
// notifications.
class Platform {
public:
    virtual ~Platform() = default;

    // Opens the URL with the system's default handler for its scheme and returns
    // once the handover has completed. Never goes through a shell.
    virtual Result<void> open_url(std::string const& url) = 0;

    // Asks the desktop's file manager to show the items, selected, in its
    // windows; where no file manager answers for that, opens the folders that
    // hold them with the default application for folders. The paths are
    // absolute. Safe from any thread, and blocks it until the file manager
    // has answered: call it from a worker.
    virtual Result<void> show_items(std::vector<std::filesystem::path> const& paths) = 0;

    // The per-user configuration folder for this application, named after its
    // bundle identifier; empty when the user has no home to put it in.
    virtual std::optional<std::filesystem::path> app_config_dir(std::string_view identifier) const = 0;

    // Hands the notification to the desktop's notification server and returns
    // once the server has taken or refused it, or after a bounded wait for a
    // server that does not answer. Safe from any thread, and blocks it: call
    // it from a worker. The first call of a process sets up the platform's
    // notification client; the result of that is kept for later calls.
    virtual Result<void> show_notification(DesktopNotification notification, NotificationActivated on_activated) = 0;

    // Where the desktop keeps that kind of folder for this user, as it stands
    // now; an error that says so when it keeps none.
    virtual Result<std::filesystem::path> folder(Folder folder) const = 0;

    // Decodes a PNG, JPEG or ICO file. The size in its header is checked
    // against max_image_pixels before any pixel memory is taken; a truncated
    // or malformed file is an error, never a partial image.
    virtual Result<RgbaImage> decode_image(std::span<std::uint8_t const> bytes) const = 0;
};

} // namespace pavo::runtime
