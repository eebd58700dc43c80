#pragma once

#include <string_view>

// The page-API scripts: the framework core API that creates the global page
// API object, then one member per service that brings a page interface. Each
// is a .js file of the runtime, embedded at build time; the configuration
// record lists them in injection order.
namespace pavo::runtime::page_api {

extern const std::string_view core;
extern const std::string_view notification;
extern const std::string_view opener;
extern const std::string_view window_state;

} // namespace pavo::runtime::page_api
