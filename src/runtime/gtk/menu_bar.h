#pragma once

#include "runtime/menu.h"

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <vector>

namespace pavo::runtime::gtk {

// Renders the portable menu model as a GtkMenuBar. Activating an item calls
// `on_command`. Menu-first shortcuts go into `accelerators`, which the window
// consults before its focused widget; page-first ones are only shown beside
// their items, so that the key reaches the web view first.
GtkWidget* build_menu_bar(
    std::vector<Menu> const& menus, GtkAccelGroup* accelerators, std::function<void(MenuCommand)> on_command);

// The page-first item whose shortcut the key event is, if any.
// The GDK modifier mask of a shortcut of the shell's own menus.
GdkModifierType gdk_modifiers(ShortcutModifiers modifiers);

std::optional<MenuCommand> page_first_command(std::vector<Menu> const& menus, GdkEventKey const& event);

} // namespace pavo::runtime::gtk
