#pragma once

#include <string_view>

// The service's page script, embedded from its .js file at build time.
namespace pavo::runtime::notification::scripts {

extern const std::string_view shim;

} // namespace pavo::runtime::notification::scripts
