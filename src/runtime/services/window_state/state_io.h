#pragma once

#include "runtime/result.h"
#include "runtime/services/window_state/state_file.h"
#include "runtime/services/window_state/window_state.h"

#include <expected>
#include <filesystem>

namespace pavo::runtime::window_state {

// An unreadable file is refused like a malformed one: the store starts empty.
std::expected<StateMap, LoadError> load_state_file(std::filesystem::path const& path);

// Creates the folder and its parents when missing (mode 0777 before the
// umask), then replaces the file atomically.
Result<void> save_state_file(std::filesystem::path const& path, StateMap const& states);

} // namespace pavo::runtime::window_state
