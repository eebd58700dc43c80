#pragma once

#include "runtime/backend.h"

#include <webkit2/webkit2.h>

namespace pavo::runtime::gtk {

// The two schemes the shell serves on the web context: `ipc`, the bridge's
// protocol path, answered by the web view the request comes from, and the
// shell's own scheme for its built-in pages. Both count as secure and allow
// cross-origin requests, so that https pages reach the bridge. `content` must
// outlive the context.
void register_schemes(WebKitWebContext* context, LocalContent const* content);

} // namespace pavo::runtime::gtk
