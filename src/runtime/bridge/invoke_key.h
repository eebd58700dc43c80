#pragma once

#include "runtime/result.h"

#include <cstddef>
#include <span>
#include <string>

namespace pavo::runtime::bridge {

// Fills the buffer from the operating system's entropy source, in requests of
// at most 256 bytes (the most getentropy hands out at once).
Result<void> fill_from_entropy(std::span<std::byte> buffer);

// The per-run key the bridge script carries and every bridge call must show:
// 16 fresh bytes in Z85, 20 characters. Never stored.
Result<std::string> make_invoke_key();

} // namespace pavo::runtime::bridge
