#pragma once

#include "runtime/window_event.h"

#include <gtk/gtk.h>

#include <optional>

namespace pavo::runtime::gtk {

// Light or dark, as the desktop asks applications on the widget's screen to
// look: the freedesktop appearance preference when the settings portal states
// one, else the GTK theme (a dark variant asked for, or a theme named as dark).
// Main thread only; waits a moment at most for a portal that does not answer.
std::optional<Theme> desktop_theme(GtkWidget* widget);

} // namespace pavo::runtime::gtk
