#pragma once

#include "runtime/gtk/desktop_notifications.h"
#include "runtime/platform.h"

namespace pavo::runtime::gtk {

// System handlers through GIO (the desktop's default application for a URL's
// scheme, found through the XDG MIME associations), the file manager through
// its freedesktop D-Bus interface, folders through XDG and
// notifications through the freedesktop notification server.
class GtkPlatform final : public Platform {
public:
    Result<void> open_url(std::string const& url) override;
    Result<void> show_items(std::vector<std::filesystem::path> const& paths) override;
    std::optional<std::filesystem::path> app_config_dir(std::string_view identifier) const override;
    Result<void> show_notification(DesktopNotification notification, NotificationActivated on_activated) override;
    Result<std::filesystem::path> folder(Folder folder) const override;
    Result<RgbaImage> decode_image(std::span<std::uint8_t const> bytes) const override;

private:
    DesktopNotifications m_notifications;
};

} // namespace pavo::runtime::gtk
