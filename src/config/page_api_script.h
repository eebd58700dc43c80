#pragma once

#include <string_view>

namespace pavo::config {

// A script the window shell puts into the main frame of every page, in the
// order of ShellContext::page_api_scripts. The texts are constant data of the
// program image, embedded from the runtime's page-API .js files.
struct PageApiScript {
    std::string_view name;
    std::string_view source;
};

} // namespace pavo::config
