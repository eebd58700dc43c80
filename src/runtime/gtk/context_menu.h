#pragma once

#include "runtime/navigation.h"

#include <webkit2/webkit2.h>

namespace pavo::runtime::gtk {

// Fits the engine's context menu to a window that never opens another: items
// that would open a new window go, and a link's "Open Link" says where the
// link goes (here, in the browser, in another application), or goes too when
// the link leads nowhere. What is left (copying the link, spelling
// suggestions, editing, the inspector when the build has it) stays as the
// engine made it. False when nothing is left to show.
bool fit_context_menu(WebKitContextMenu* menu, WebKitHitTestResult* hit, LinkPlaces const& link_places);

} // namespace pavo::runtime::gtk
