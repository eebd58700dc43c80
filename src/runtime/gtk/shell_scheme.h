#pragma once

#include "runtime/backend.h"

#include <webkit2/webkit2.h>

namespace pavo::runtime::gtk {

// The shell's own scheme: its built-in pages by path, 404 for anything else.
void serve_shell_request(WebKitURISchemeRequest* request, LocalContent const& content);

} // namespace pavo::runtime::gtk
