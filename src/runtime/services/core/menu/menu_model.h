#pragma once

#include "runtime/bridge/channel.h"
#include "runtime/bridge/request.h"
#include "runtime/image.h"
#include "runtime/menu.h"
#include "runtime/result.h"
#include "runtime/services/core/resources/resource_table.h"

#include <cstddef>
#include <cstdint>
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

// What one menu may hold. A real application stays far below each; they keep
// every walk over a menu, and every widget tree built from one, small
// whatever the page does.
inline constexpr std::size_t max_menu_depth = 32; // submenus one inside the next, below a menu
inline constexpr std::size_t max_menu_items = 1000; // items directly in one menu
// Entries a menu shows, all levels together, a shared submenu counted once
// per place it appears.
inline constexpr std::size_t max_menu_entries = 10000;
inline constexpr std::size_t max_menu_text_bytes = 1024; // an id, a text, an About name or version
inline constexpr std::uint32_t max_menu_icon_side = 256; // pixels

class MenuNode;
using MenuNodePtr = std::shared_ptr<MenuNode>;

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
    ~MenuNode() override;
    MenuNode(MenuNode const&) = delete;
    MenuNode& operator=(MenuNode const&) = delete;

    std::string_view kind() const override;
    // The icon's, which the page's budget of pixels counts.
    std::uint64_t pixels() const override
    {
        return icon ? std::uint64_t { icon->width } * icon->height : 0;
    }

    ItemKind type;
    std::string id;
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::optional<Accelerator> accelerator;
    std::shared_ptr<RgbaImage const> icon;
    Predefined predefined = Predefined::Separator;
    // What a predefined About item's dialog shows; empty for the shell's own.
    std::string about_name;
    std::string about_version;
    // Where the page hears that the item was activated.
    std::optional<bridge::ChannelId> handler;
    // The document whose page made the handler; no other hears from it.
    bridge::DocumentId handler_document = 0;

    // The number the page last had for it, so that listing a menu need not
    // search the page's whole table for each item.
    std::optional<resources::Rid> rid;

    bool holds_items() const { return type == ItemKind::Menu || type == ItemKind::Submenu; }
    std::vector<MenuNodePtr> const& items() const { return m_items; }
    // Entries the menu shows, every level counted (see max_menu_entries).
    std::size_t entries() const { return m_entries; }
    // Levels of submenus below it: 0 when it holds none.
    std::size_t depth() const { return m_depth; }
    // The menus that hold it directly, each with the number of times.
    std::map<MenuNode*, std::size_t> const& holders() const { return m_holders; }

private:
    friend Result<void> insert_items(MenuNode&, std::vector<MenuNodePtr> const&, std::size_t);
    friend Result<MenuNodePtr> remove_item_at(MenuNode&, std::size_t);

    std::vector<MenuNodePtr> m_items;
    // Kept up to date by every edit, so that a bound is checked at the edit
    // that would cross it without walking what the menu holds.
    std::size_t m_entries = 0;
    std::size_t m_depth = 0;
    // Back to the menus that hold it, which unregister when they go: what an
    // edit changes above the edited menu is found from here.
    std::map<MenuNode*, std::size_t> m_holders;
};

// Puts the items into the menu before `position` (0 is the front, the item
// count the end). Either every item goes in or, on an error, none: a menu
// inside itself, and a menu over one of the bounds above, are refused.
Result<void> insert_items(MenuNode& menu, std::vector<MenuNodePtr> const& items, std::size_t position);

// Takes the item out of the menu; an error when the menu does not hold it directly.
Result<void> remove_item(MenuNode& menu, MenuNode const& item);

// Takes out the item at the position; none when there is nothing there.
Result<MenuNodePtr> remove_item_at(MenuNode& menu, std::size_t position);

// The first item with that id, at any depth, in depth-first order.
MenuNodePtr find_item(MenuNode const& menu, std::string_view id);

// Whether the item is in the menu at any depth, or is the menu.
bool holds(MenuNode const& menu, MenuNode const& item);

// The number the node has in the table, given it now when it has none (the
// page closed it, or the shell made it).
resources::Rid rid_in(resources::ResourceTable& table, MenuNodePtr const& node);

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
