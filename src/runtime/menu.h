#pragma once

#include "runtime/image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

// The shortcut the standard menu bar gives the command, if any.
std::optional<Shortcut> standard_shortcut(MenuCommand command);

// The standard menu bar, in order: the application menu titled with the
// product name (About, Quit), File, Edit, View, Window and an empty Help. The
// macOS-only items (Services, Hide, Hide Others) have no counterpart elsewhere.
std::vector<Menu> standard_menu_bar(std::string const& product_name);

// Modifier keys of an accelerator, as bits.
enum class ModifierKey : unsigned { Control = 1, Shift = 2, Alt = 4, Super = 8 };

// A key combination that activates a page-built menu item.
struct Accelerator {
    unsigned modifiers = 0;
    // The key as X11 and GDK name it: "k", "F5", "Page_Up", "plus".
    std::string key;

    bool operator==(Accelerator const&) const = default;
};

// One entry of a menu the page built, as the backend shows it. A command
// entry is one of the shell's own actions (a predefined item), carried out
// by the window as its own menu bar does.
struct MenuEntryView {
    enum class Kind { Submenu, Item, Check, Separator, Command };

    Kind kind = Kind::Item;
    // Handed back when the user activates the entry.
    std::uint32_t key = 0;
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::optional<Accelerator> accelerator;
    // Shared with the item: an item shown in many places holds its pixels once.
    std::shared_ptr<RgbaImage const> icon;
    MenuCommand command = MenuCommand::About;
    // For the About command: what its dialog shows instead of the shell's
    // own name and version, when the page gave them.
    std::string about_name;
    std::string about_version;
    std::vector<MenuEntryView> children;
};

// A menu the page built. As a menu bar, each top-level submenu is one menu
// of the bar; as a context menu, the entries are shown as they are.
struct MenuView {
    std::vector<MenuEntryView> entries;
};

// Called on the main thread with the key of the item the user activated. A
// check item has already flipped its mark when this runs.
using MenuActivated = std::function<void(std::uint32_t key)>;

// A place in the web view, in CSS pixels from its top-left corner.
struct ViewPoint {
    double x = 0;
    double y = 0;
};

} // namespace pavo::runtime
