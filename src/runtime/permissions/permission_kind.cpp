/*
 * Translates between permission kinds and their text names. Both directions scan the same table,
 * so they cannot disagree.
 */
#include "runtime/permissions/permission_kind.h"

#include <array>
#include <utility>

namespace pavo::runtime::permissions {
namespace {

    // A new kind needs a row here, or its answer is lost between writing the file and reading it
    // back. The names are stored in that file, so renaming one loses the answers kept under the
    // old name.
    constexpr std::array names {
        std::pair { PermissionKind::Camera, std::string_view("camera") },
        std::pair { PermissionKind::Microphone, std::string_view("microphone") },
        std::pair { PermissionKind::Screen, std::string_view("screen") },
        std::pair { PermissionKind::Location, std::string_view("location") },
        std::pair { PermissionKind::ClipboardRead, std::string_view("clipboard-read") },
        std::pair { PermissionKind::DeviceNames, std::string_view("device-names") },
        std::pair { PermissionKind::StorageAccess, std::string_view("storage-access") },
        std::pair { PermissionKind::ProtectedMedia, std::string_view("protected-media") },
    };

} // namespace

std::string_view kind_name(PermissionKind kind)
{
    for (auto const& [each, name] : names)
        if (each == kind)
            return name;
    // Reached only for a kind that has no row in the table.
    return {};
}

std::optional<PermissionKind> kind_of_name(std::string_view name)
{
    for (auto const& [kind, each] : names)
        if (each == name)
            return kind;
    return std::nullopt;
}

} // namespace pavo::runtime::permissions
