#pragma once

#include "runtime/result.h"

#include <filesystem>
#include <vector>

namespace pavo::runtime::gtk {

// Shows the items selected through the freedesktop file-manager interface
// (org.freedesktop.FileManager1.ShowItems on the session bus); when no file
// manager owns or can be started under that name, opens each folder that
// holds an item with the default application for folders. Blocks until the
// file manager has answered; safe from any thread.
Result<void> show_items_in_file_manager(std::vector<std::filesystem::path> const& paths);

} // namespace pavo::runtime::gtk
