#pragma once

#include <optional>
#include <string_view>

namespace pavo::runtime::permissions {

// What a page may ask the user for. The names are those of the answers file.
enum class PermissionKind {
    Camera,
    Microphone,
    Screen,
    Location,
    ClipboardRead,
    DeviceNames,
    StorageAccess,
    ProtectedMedia,
};

std::string_view kind_name(PermissionKind kind);
std::optional<PermissionKind> kind_of_name(std::string_view name);

} // namespace pavo::runtime::permissions
