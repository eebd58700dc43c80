#pragma once

#include "runtime/handed_files.h"
#include "runtime/result.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace pavo::runtime {
class Platform;
}

namespace pavo::runtime::opener {

// More than anyone selects by hand; what keeps one call from opening
// thousands of file manager windows.
inline constexpr std::size_t max_revealed_items = 100;

// The user's own folders (documents, downloads, pictures and the like) as the
// desktop names them now; never the home folder itself, nor one above it,
// whose hidden files are not the user's to show a page.
std::vector<std::filesystem::path> user_folders(Platform const& platform);

// Each path as the system resolves it (no link, "." or ".." left), if it is a
// file the user handed over or lies inside one of `folders`. Every other
// path, whether it exists or not, fails the whole list with one text, so that
// a page learns nothing of the disk by asking; a NUL in a path fails it as
// the system's "Invalid argument".
Result<std::vector<std::filesystem::path>> revealable_paths(std::vector<std::string> const& paths,
    HandedFiles const& handed, std::vector<std::filesystem::path> const& folders);

std::string not_revealable(std::string const& path);
std::string too_many_to_reveal();

} // namespace pavo::runtime::opener
