#pragma once

#include <string_view>

// The page-API scripts, embedded at build time from the .js files beside this
// header. Each service's engineer owns its file; an empty file injects nothing.
namespace pavo::config::page_api {

extern const std::string_view core;
extern const std::string_view notification;
extern const std::string_view opener;
extern const std::string_view window_state;

} // namespace pavo::config::page_api
