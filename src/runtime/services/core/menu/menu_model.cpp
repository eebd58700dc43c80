#include "runtime/services/core/menu/menu_model.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pavo::runtime::menu {
namespace {

    constexpr std::array<std::pair<std::string_view, ItemKind>, 6> kind_names { {
        { "Menu", ItemKind::Menu },
        { "Submenu", ItemKind::Submenu },
        { "MenuItem", ItemKind::Item },
        { "Check", ItemKind::Check },
        { "Icon", ItemKind::Icon },
        { "Predefined", ItemKind::Predefined },
    } };

    constexpr std::array<std::pair<std::string_view, Predefined>, 17> predefined_names { {
        { "Separator", Predefined::Separator },
        { "Undo", Predefined::Undo },
        { "Redo", Predefined::Redo },
        { "Cut", Predefined::Cut },
        { "Copy", Predefined::Copy },
        { "Paste", Predefined::Paste },
        { "SelectAll", Predefined::SelectAll },
        { "Minimize", Predefined::Minimize },
        { "Maximize", Predefined::Maximize },
        { "Fullscreen", Predefined::Fullscreen },
        { "CloseWindow", Predefined::CloseWindow },
        { "Quit", Predefined::Quit },
        { "About", Predefined::About },
        { "Services", Predefined::Services },
        { "Hide", Predefined::Hide },
        { "HideOthers", Predefined::HideOthers },
        { "ShowAll", Predefined::ShowAll },
    } };

    constexpr std::array<std::pair<MenuCommand, Predefined>, 12> commands { {
        { MenuCommand::About, Predefined::About },
        { MenuCommand::Quit, Predefined::Quit },
        { MenuCommand::CloseWindow, Predefined::CloseWindow },
        { MenuCommand::Undo, Predefined::Undo },
        { MenuCommand::Redo, Predefined::Redo },
        { MenuCommand::Cut, Predefined::Cut },
        { MenuCommand::Copy, Predefined::Copy },
        { MenuCommand::Paste, Predefined::Paste },
        { MenuCommand::SelectAll, Predefined::SelectAll },
        { MenuCommand::ToggleFullScreen, Predefined::Fullscreen },
        { MenuCommand::Minimize, Predefined::Minimize },
        { MenuCommand::Maximize, Predefined::Maximize },
    } };

    bool holds(MenuNode const& menu, MenuNode const* target)
    {
        return std::ranges::any_of(
            menu.items, [&](auto const& item) { return item.get() == target || holds(*item, target); });
    }

    void render_into(std::vector<MenuEntryView>& entries, MenuNode const& menu, RenderedMenu& rendered)
    {
        for (auto const& item : menu.items) {
            MenuEntryView entry;
            entry.key = static_cast<std::uint32_t>(rendered.items.size() + 1);
            entry.text = item->text;
            entry.enabled = item->enabled;
            entry.checked = item->checked;
            entry.accelerator = item->accelerator;
            switch (item->type) {
            case ItemKind::Menu:
            case ItemKind::Submenu:
                entry.kind = MenuEntryView::Kind::Submenu;
                render_into(entry.children, *item, rendered);
                break;
            case ItemKind::Item:
                entry.kind = MenuEntryView::Kind::Item;
                break;
            case ItemKind::Check:
                entry.kind = MenuEntryView::Kind::Check;
                break;
            case ItemKind::Icon:
                entry.kind = MenuEntryView::Kind::Item;
                entry.icon = item->icon;
                break;
            case ItemKind::Predefined: {
                if (item->predefined == Predefined::Separator) {
                    entry.kind = MenuEntryView::Kind::Separator;
                    break;
                }
                auto const command = command_of(item->predefined);
                if (!command)
                    continue;
                entry.kind = MenuEntryView::Kind::Command;
                entry.command = *command;
                entry.about_name = item->about_name;
                entry.about_version = item->about_version;
                break;
            }
            }
            rendered.items.emplace(entry.key, item);
            entries.push_back(std::move(entry));
        }
    }

} // namespace

std::string_view kind_name(ItemKind kind)
{
    for (auto const& [name, each] : kind_names)
        if (each == kind)
            return name;
    return "MenuItem";
}

std::optional<ItemKind> kind_named(std::string_view name)
{
    for (auto const& [each, kind] : kind_names)
        if (each == name)
            return kind;
    return std::nullopt;
}

std::optional<Predefined> predefined_named(std::string_view name)
{
    for (auto const& [each, item] : predefined_names)
        if (each == name)
            return item;
    return std::nullopt;
}

std::string_view MenuNode::kind() const
{
    switch (type) {
    case ItemKind::Menu:
        return "a menu";
    case ItemKind::Submenu:
        return "a submenu";
    case ItemKind::Item:
        return "a menu item";
    case ItemKind::Check:
        return "a check menu item";
    case ItemKind::Icon:
        return "an icon menu item";
    case ItemKind::Predefined:
        return "a predefined menu item";
    }
    return "a menu item";
}

Result<void> insert_items(MenuNode& menu, std::vector<MenuNodePtr> const& items, std::size_t position)
{
    if (!menu.holds_items())
        return fail(std::string(menu.kind()) + " holds no items; only a menu or a submenu does");
    if (position > menu.items.size())
        return fail("position " + std::to_string(position) + " is past the end of the menu, which holds "
            + std::to_string(menu.items.size()) + " items");
    for (auto const& item : items) {
        if (item->type == ItemKind::Menu)
            return fail("a menu cannot go inside another menu; make it a submenu");
        if (item.get() == &menu || holds(*item, &menu))
            return fail("the submenu " + item->id + " cannot go inside itself");
    }
    menu.items.insert(menu.items.begin() + static_cast<std::ptrdiff_t>(position), items.begin(), items.end());
    return {};
}

Result<void> remove_item(MenuNode& menu, MenuNode const& item)
{
    auto found = std::ranges::find_if(menu.items, [&](auto const& held) { return held.get() == &item; });
    if (found == menu.items.end())
        return fail("the item " + item.id + " is not in the menu " + menu.id);
    menu.items.erase(found);
    return {};
}

Result<MenuNodePtr> remove_item_at(MenuNode& menu, std::size_t position)
{
    if (!menu.holds_items())
        return fail(std::string(menu.kind()) + " holds no items; only a menu or a submenu does");
    if (position >= menu.items.size())
        return MenuNodePtr {};
    auto removed = menu.items[position];
    menu.items.erase(menu.items.begin() + static_cast<std::ptrdiff_t>(position));
    return removed;
}

MenuNodePtr find_item(MenuNode const& menu, std::string_view id)
{
    for (auto const& item : menu.items) {
        if (item->id == id)
            return item;
        if (auto deeper = find_item(*item, id))
            return deeper;
    }
    return nullptr;
}

Predefined predefined_for(MenuCommand command)
{
    for (auto const& [each, item] : commands)
        if (each == command)
            return item;
    return Predefined::Separator;
}

std::optional<MenuCommand> command_of(Predefined item)
{
    for (auto const& [command, each] : commands)
        if (each == item)
            return command;
    return std::nullopt;
}

std::string predefined_text(Predefined item, std::string const& product_name)
{
    switch (item) {
    case Predefined::Separator:
        return "";
    case Predefined::Undo:
        return "Undo";
    case Predefined::Redo:
        return "Redo";
    case Predefined::Cut:
        return "Cut";
    case Predefined::Copy:
        return "Copy";
    case Predefined::Paste:
        return "Paste";
    case Predefined::SelectAll:
        return "Select All";
    case Predefined::Minimize:
        return "Minimize";
    case Predefined::Maximize:
        return "Maximize";
    case Predefined::Fullscreen:
        return "Toggle Full Screen";
    case Predefined::CloseWindow:
        return "Close Window";
    case Predefined::Quit:
        return "Quit " + product_name;
    case Predefined::About:
        return "About " + product_name;
    case Predefined::Services:
        return "Services";
    case Predefined::Hide:
        return "Hide " + product_name;
    case Predefined::HideOthers:
        return "Hide Others";
    case Predefined::ShowAll:
        return "Show All";
    }
    return "";
}

MenuNodePtr default_menu(std::string const& product_name, std::function<std::string()> const& next_id)
{
    auto bar = std::make_shared<MenuNode>(ItemKind::Menu, next_id());
    for (Menu const& menu : standard_menu_bar(product_name)) {
        auto submenu = std::make_shared<MenuNode>(ItemKind::Submenu, next_id());
        submenu->text = menu.title;
        for (auto const& entry : menu.entries) {
            auto item = std::make_shared<MenuNode>(ItemKind::Predefined, next_id());
            if (auto const* command = std::get_if<MenuItem>(&entry)) {
                item->predefined = predefined_for(command->command);
                item->text = command->label;
            }
            submenu->items.push_back(std::move(item));
        }
        bar->items.push_back(std::move(submenu));
    }
    return bar;
}

RenderedMenu render(MenuNode const& menu)
{
    RenderedMenu rendered;
    render_into(rendered.view.entries, menu, rendered);
    return rendered;
}

} // namespace pavo::runtime::menu
