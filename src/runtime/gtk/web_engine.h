#pragma once

#include "runtime/result.h"

#include <webkit2/webkit2.h>

#include <string>

namespace pavo::runtime::gtk {

// The web context every view of the application shares. It keeps cookies, local
// storage and the cache in the user's data and cache folders under the
// application's identifier, so a sign-in survives a restart, and it runs web
// content in WebKit's sandbox.
Result<WebKitWebContext*> make_web_context(std::string const& identifier);

} // namespace pavo::runtime::gtk
