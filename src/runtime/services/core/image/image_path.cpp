#include "runtime/services/core/image/image_path.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>

namespace pavo::runtime::image {

std::string not_handed_over(std::string const& path)
{
    return "the image file " + path
        + " cannot be read: a page reads only files dropped on the window or downloaded in this run";
}

Result<std::filesystem::path> readable_image_path(
    std::string const& path, HandedFiles const& handed, std::optional<std::filesystem::path> const& resource_folder)
{
    // The system reads a path up to its first NUL: another file than the
    // one named would be read. Refused as the opener refuses it.
    if (path.find('\0') != std::string::npos)
        return fail(std::generic_category().message(EINVAL));
    if (!std::filesystem::path(path).is_absolute())
        return fail("the image path " + path + " is not absolute");
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved)
        return fail(not_handed_over(path));
    std::filesystem::path const file(resolved.get());
    if (handed.contains(file))
        return file;
    if (resource_folder) {
        std::error_code error;
        auto const folder = std::filesystem::canonical(*resource_folder, error);
        if (!error && is_within(file, folder))
            return file;
    }
    return fail(not_handed_over(path));
}

} // namespace pavo::runtime::image
