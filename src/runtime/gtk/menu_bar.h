#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace pavo::runtime::gtk {

enum class MenuCommand {
    About,
    Quit,
    CloseWindow,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
    ToggleFullScreen,
    Minimize,
    Maximize,
};

// The standard menu bar: the application menu titled with the product name
// (About, Quit), File, Edit, View, Window and an empty Help. The items that only
// exist on macOS (Services, Hide, Hide Others) have no counterpart here.
// Activating an item calls `on_command`; its shortcuts go into `accelerators`.
GtkWidget* build_menu_bar(
    std::string const& product_name, GtkAccelGroup* accelerators, std::function<void(MenuCommand)> on_command);

} // namespace pavo::runtime::gtk
