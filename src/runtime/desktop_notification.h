#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pavo::runtime {

// One notification as the desktop's notification server gets it, attributed
// to the application that sends it.
struct DesktopNotification {
    std::string app_name;
    // The application's desktop entry (its identifier), from which the server
    // may take the application's icon and settings.
    std::string desktop_entry;
    // An icon name of the icon theme.
    std::string app_icon;
    // Plain text, both: never read as markup, whatever the server supports.
    std::string summary;
    std::string body;
    // A sound of the freedesktop sound theme; none means silent.
    std::optional<std::string> sound_name;
};

// What runs when the user clicks a shown notification. It may run on any
// thread, so it must only post work elsewhere.
using NotificationActivated = std::function<void()>;

} // namespace pavo::runtime
