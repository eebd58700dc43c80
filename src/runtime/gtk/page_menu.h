#pragma once

#include "runtime/menu.h"

#include <gtk/gtk.h>

#include <functional>

namespace pavo::runtime::gtk {

// What a page menu's entries do: items report their key, command entries
// run the shell's own action.
struct PageMenuActions {
    MenuActivated on_activated;
    std::function<void(MenuEntryView const&)> on_command;
};

// The page's menu as a menu bar: each top-level submenu is one menu of the
// bar; a top-level item that is not a submenu is put in the bar as it is.
// Accelerators go into `accelerators`, which the window must hold.
GtkWidget* build_page_menu_bar(MenuView const& view, GtkAccelGroup* accelerators, PageMenuActions actions);

// The page's menu as a context menu, not yet shown.
GtkWidget* build_page_popup(MenuView const& view, GtkAccelGroup* accelerators, PageMenuActions actions);

} // namespace pavo::runtime::gtk
