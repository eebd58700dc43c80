#pragma once

#include <string_view>

// The service's page script, embedded from its .js file at build time.
namespace pavo::runtime::opener::scripts {

extern const std::string_view click_handler;

} // namespace pavo::runtime::opener::scripts
