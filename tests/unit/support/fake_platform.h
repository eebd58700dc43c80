#pragma once

#include "runtime/platform.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pavo::test {

enum class Handlers { Accept, Refuse };
enum class NotificationServer { Answers, Missing };

// The system as a test sets it up: URLs and notifications handed out are
// recorded, and the configuration home is wherever the test points it (none
// by default).
class FakePlatform final : public runtime::Platform {
public:
    std::vector<std::string> opened;
    // Each show_items call, in order.
    std::vector<std::vector<std::filesystem::path>> revealed;
    Handlers handlers = Handlers::Accept;
    std::optional<std::filesystem::path> config_home;
    mutable std::string asked_for;

    struct Shown {
        runtime::DesktopNotification notification;
        // What a click on it runs.
        runtime::NotificationActivated click;
    };
    std::vector<Shown> notifications;
    NotificationServer notification_server = NotificationServer::Answers;

    runtime::Result<void> open_url(std::string const& url) override
    {
        opened.push_back(url);
        if (handlers == Handlers::Refuse)
            return runtime::fail("no handler for this scheme");
        return {};
    }

    runtime::Result<void> show_items(std::vector<std::filesystem::path> const& paths) override
    {
        revealed.push_back(paths);
        if (handlers == Handlers::Refuse)
            return runtime::fail("no file manager and no folder handler");
        return {};
    }

    std::optional<std::filesystem::path> app_config_dir(std::string_view identifier) const override
    {
        asked_for = identifier;
        if (!config_home)
            return std::nullopt;
        return *config_home / identifier;
    }

    // The desktop's folders; one it lacks is not defined.
    std::map<runtime::Folder, std::filesystem::path> folders;

    runtime::Result<std::filesystem::path> folder(runtime::Folder folder) const override
    {
        auto found = folders.find(folder);
        if (found == folders.end())
            return runtime::fail("the desktop defines no such folder");
        return found->second;
    }

    // What decode_image answers, whatever the bytes; the bytes it was given.
    runtime::Result<runtime::RgbaImage> decoded = runtime::RgbaImage { 1, 1, { 0, 0, 0, 255 } };
    mutable std::vector<std::vector<std::uint8_t>> decoding;

    runtime::Result<runtime::RgbaImage> decode_image(std::span<std::uint8_t const> bytes) const override
    {
        decoding.emplace_back(bytes.begin(), bytes.end());
        return decoded;
    }

    runtime::Result<void> show_notification(
        runtime::DesktopNotification notification, runtime::NotificationActivated on_activated) override
    {
        if (notification_server == NotificationServer::Missing)
            return runtime::fail("no notification server");
        notifications.push_back(Shown { std::move(notification), std::move(on_activated) });
        return {};
    }
};

} // namespace pavo::test
