#pragma once

#include "runtime/result.h"

#include <filesystem>
#include <string_view>

namespace pavo::runtime::window_state {

// Replaces the file at `path` with `contents` so that anyone reading it sees
// either the old file or the whole new one, never a truncated mix: the text
// goes to a new file in the same folder, reaches the disk, and is then renamed
// over the old one. On failure the old file is untouched and the temporary
// file is removed. New files get mode 0666 before the process's umask.
Result<void> replace_file_atomically(std::filesystem::path const& path, std::string_view contents);

} // namespace pavo::runtime::window_state
