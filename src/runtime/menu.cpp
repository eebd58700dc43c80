#include "runtime/menu.h"

namespace pavo::runtime {

std::vector<Menu> standard_menu_bar(std::string const& product_name)
{
    using enum MenuCommand;
    constexpr auto primary = ShortcutModifiers::Primary;
    constexpr auto page_first = KeyRouting::PageFirst;
    return {
        { product_name,
            { MenuItem { "About " + product_name, About }, MenuSeparator {},
                MenuItem { "Quit " + product_name, Quit, { "q", primary } } } },
        { "File", { MenuItem { "Close Window", CloseWindow, { "w", primary } } } },
        { "Edit",
            { MenuItem { "Undo", Undo, { "z", primary, page_first } },
                MenuItem { "Redo", Redo, { "z", ShortcutModifiers::PrimaryShift, page_first } }, MenuSeparator {},
                MenuItem { "Cut", Cut, { "x", primary, page_first } },
                MenuItem { "Copy", Copy, { "c", primary, page_first } },
                MenuItem { "Paste", Paste, { "v", primary, page_first } },
                MenuItem { "Select All", SelectAll, { "a", primary, page_first } } } },
        { "View", { MenuItem { "Toggle Full Screen", ToggleFullScreen, { "F11" } } } },
        { "Window",
            { MenuItem { "Minimize", Minimize }, MenuItem { "Maximize", Maximize }, MenuSeparator {},
                MenuItem { "Close Window", CloseWindow } } },
        { "Help", {} },
    };
}

std::optional<Shortcut> standard_shortcut(MenuCommand command)
{
    for (Menu const& menu : standard_menu_bar({}))
        for (auto const& entry : menu.entries)
            if (auto const* item = std::get_if<MenuItem>(&entry);
                item && item->command == command && !item->shortcut.key.empty())
                return item->shortcut;
    return std::nullopt;
}

} // namespace pavo::runtime
