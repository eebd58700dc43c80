#pragma once

#include "runtime/result.h"

#include <cstddef>
#include <span>
#include <string>

namespace pavo::runtime::bridge {

// Fills the buffer from the operating system's entropy source, in requests of
// at most 256 bytes (the most getentropy hands out at once).
Result<void> fill_from_entropy(std::span<std::byte> buffer);

// A per-run key: 16 fresh bytes in Z85, 20 characters. Never stored.
Result<std::string> make_invoke_key();

// The two keys of a run. The relay of a document that the permission table may
// grant something carries `granting`, the key every call that runs must show;
// the relay of any other document carries `refusing`, which the native side
// answers with the permission table's refusal and nothing else, so that such
// a page gets the same texts as before while no key it holds opens anything.
struct BridgeKeys {
    std::string granting;
    std::string refusing;
};

Result<BridgeKeys> make_bridge_keys();

} // namespace pavo::runtime::bridge
