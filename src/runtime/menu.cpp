/*
 * Describes the standard menu bar as plain data and finds a command's shortcut by searching that
 * same data, so a key changed in the bar changes in the lookup too.
 */
#include "runtime/menu.h"

#include "runtime/text/translate.h"

namespace pavo::runtime {

std::vector<Menu> standard_menu_bar(std::string const& product_name)
{
    using enum MenuCommand;
    using text::translated;
    using text::translated_with;
    constexpr auto primary = ShortcutModifiers::Primary;
    // Only the Edit items take this routing; Quit, Close Window and full screen keep the default,
    // MenuFirst.
    constexpr auto page_first = KeyRouting::PageFirst;
    return {
        { product_name,
            { MenuItem { translated_with("About {}", product_name), About }, MenuSeparator {},
                MenuItem { translated_with("Quit {}", product_name), Quit, { "q", primary } } } },
        { translated("File"), { MenuItem { translated("Close Window"), CloseWindow, { "w", primary } } } },
        { translated("Edit"),
            { MenuItem { translated("Undo"), Undo, { "z", primary, page_first } },
                MenuItem { translated("Redo"), Redo, { "z", ShortcutModifiers::PrimaryShift, page_first } },
                MenuSeparator {}, MenuItem { translated("Cut"), Cut, { "x", primary, page_first } },
                MenuItem { translated("Copy"), Copy, { "c", primary, page_first } },
                MenuItem { translated("Paste"), Paste, { "v", primary, page_first } },
                MenuItem { translated("Select All"), SelectAll, { "a", primary, page_first } } } },
        { translated("View"), { MenuItem { translated("Toggle Full Screen"), ToggleFullScreen, { "F11" } } } },
        { translated("Window"),
            { MenuItem { translated("Minimize"), Minimize }, MenuItem { translated("Maximize"), Maximize },
                MenuSeparator {}, MenuItem { translated("Close Window"), CloseWindow } } },
        { translated("Help"), {} },
    };
}

std::optional<Shortcut> standard_shortcut(MenuCommand command)
{
    // The empty product name only alters titles and labels, which the search ignores. CloseWindow
    // is listed twice, with "w" under File and without a key under Window; skipping keyless items
    // makes the result independent of their order. About has no key at all and gives nullopt. The
    // returned key views a string literal, so it outlives this temporary bar.
    for (Menu const& menu : standard_menu_bar({}))
        for (auto const& entry : menu.entries)
            if (auto const* item = std::get_if<MenuItem>(&entry);
                item && item->command == command && !item->shortcut.key.empty())
                return item->shortcut;
    return std::nullopt;
}

} // namespace pavo::runtime
