#pragma once

#include "runtime/handed_files.h"
#include "runtime/result.h"

#include <filesystem>
#include <optional>
#include <string>

namespace pavo::runtime::image {

// The file a page may read an image from, resolved: one the user handed over
// in this run, or one of the application's own resources. Any other path,
// whether it exists or not, gets the same refusal, so that a page cannot
// learn what lies on the disk by asking.
Result<std::filesystem::path> readable_image_path(
    std::string const& path, HandedFiles const& handed, std::optional<std::filesystem::path> const& resource_folder);

// The text every path a page may not read is refused with.
std::string not_handed_over(std::string const& path);

} // namespace pavo::runtime::image
