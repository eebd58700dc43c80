#pragma once

#include "config/icon/icon.h"

namespace pavo::runtime::gtk {

// Makes the icon the one every window created afterwards carries (the
// _NET_WM_ICON task switchers read). An image whose bytes do not match its
// size is left out rather than read past its end.
void set_default_window_icon(config::Icon const& icon);

} // namespace pavo::runtime::gtk
