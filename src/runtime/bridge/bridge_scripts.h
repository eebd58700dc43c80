#pragma once

#include "runtime/page_script.h"

#include <string_view>
#include <vector>

namespace pavo::runtime::bridge {

// The bridge's own page scripts, in injection order, before any other script:
// the bridge object with this run's key in a closure, its transport, then
// the page's event listener registry.
// Main frame only: the message path cannot tell which frame posted, so frames
// never receive the key.
std::vector<PageScript> bridge_page_scripts(std::string_view invoke_key);

} // namespace pavo::runtime::bridge
