#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pavo::runtime {

// What a menu item does; the backend carries each out on the window it belongs to.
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

enum class ShortcutModifiers { None, Primary, PrimaryShift };

// Who sees a shortcut's key first. Editing keys belong to the page, as in a
// browser: an editor or a grid that handles Ctrl+Z or Ctrl+A itself must get
// the keydown, and the menu acts only when the page leaves the key alone.
enum class KeyRouting { MenuFirst, PageFirst };

struct Shortcut {
    // A key name as X11 and GDK spell it: "q", "z", "F11".
    std::string_view key;
    ShortcutModifiers modifiers = ShortcutModifiers::None;
    KeyRouting routing = KeyRouting::MenuFirst;
};

struct MenuItem {
    std::string label;
    MenuCommand command;
    Shortcut shortcut {};
};

struct MenuSeparator { };

struct Menu {
    std::string title;
    std::vector<std::variant<MenuItem, MenuSeparator>> entries;
};

// The standard menu bar, in order: the application menu titled with the
// product name (About, Quit), File, Edit, View, Window and an empty Help. The
// macOS-only items (Services, Hide, Hide Others) have no counterpart elsewhere.
std::vector<Menu> standard_menu_bar(std::string const& product_name);

} // namespace pavo::runtime
