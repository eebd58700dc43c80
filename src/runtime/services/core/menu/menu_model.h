#pragma once

#include "runtime/bridge/channel.h"
#include "runtime/bridge/request.h"
#include "runtime/image.h"
#include "runtime/menu.h"
#include "runtime/result.h"
#include "runtime/services/core/resources/resource_table.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::runtime::menu {

enum class ItemKind { Menu, Submenu, Item, Check, Icon, Predefined };

// The predefined items. The last four are macOS's; they are kept in a menu
// and left out wherever it is shown here.
enum class Predefined {
    Separator,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
    Minimize,
    Maximize,
    Fullscreen,
    CloseWindow,
    Quit,
    About,
    Services,
    Hide,
    HideOthers,
    ShowAll,
};

// The name the page uses for a kind ("MenuItem"), and back.
std::string_view kind_name(ItemKind kind);
std::optional<ItemKind> kind_named(std::string_view name);
std::optional<Predefined> predefined_named(std::string_view name);

// A menu, a submenu or an item, as the page built it. A menu holds its items
// by reference: the same item may sit in several menus, and an edit of it
// shows in all of them.
class MenuNode final : public resources::Resource {
public:
    MenuNode(ItemKind item_kind, std::string item_id)
        : type(item_kind)
        , id(std::move(item_id))
    {
    }

    std::string_view kind() const override;

    ItemKind type;
    std::string id;
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::optional<Accelerator> accelerator;
    std::optional<RgbaImage> icon;
    Predefined predefined = Predefined::Separator;
    // What a predefined About item's dialog shows; empty for the shell's own.
    std::string about_name;
    std::string about_version;
    // Where the page hears that the item was activated.
    std::optional<bridge::ChannelId> handler;
    // The document whose page made the handler; no other hears from it.
    bridge::DocumentId handler_document = 0;
    std::vector<std::shared_ptr<MenuNode>> items;

    bool holds_items() const { return type == ItemKind::Menu || type == ItemKind::Submenu; }
};

using MenuNodePtr = std::shared_ptr<MenuNode>;

// Puts the items into the menu before `position` (0 is the front, the item
// count the end). Either every item goes in or, on an error, none.
Result<void> insert_items(MenuNode& menu, std::vector<MenuNodePtr> const& items, std::size_t position);

// Takes the item out of the menu; an error when the menu does not hold it directly.
Result<void> remove_item(MenuNode& menu, MenuNode const& item);

// Takes out the item at the position; none when there is nothing there.
Result<MenuNodePtr> remove_item_at(MenuNode& menu, std::size_t position);

// The first item with that id, at any depth, in depth-first order.
MenuNodePtr find_item(MenuNode const& menu, std::string_view id);

// The predefined item that stands for one of the shell's menu commands, and back.
Predefined predefined_for(MenuCommand command);
std::optional<MenuCommand> command_of(Predefined item);

// The text a predefined item has when the page gives none.
std::string predefined_text(Predefined item, std::string const& product_name);

// A menu equal to the shell's own menu bar.
MenuNodePtr default_menu(std::string const& product_name, std::function<std::string()> const& next_id);

// What the backend shows for the menu, and which item each entry's key stands for.
struct RenderedMenu {
    MenuView view;
    std::map<std::uint32_t, std::weak_ptr<MenuNode>> items;
};
RenderedMenu render(MenuNode const& menu);

} // namespace pavo::runtime::menu
