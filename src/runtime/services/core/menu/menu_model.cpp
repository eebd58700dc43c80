/*
 * Builds, edits, searches and renders menus whose nodes are shared, so the structure is a graph
 * without cycles rather than a tree. insert_items and remove_item_at are where links change; both
 * keep three things in step: the items held, the back links to holders, and the entry and depth
 * totals of every menu above, which ancestry_of finds. Because the bounds are enforced at the
 * insert, render can recurse downwards without checks of its own. find_item searches downwards,
 * holds climbs the back links, and the tables at the top translate between page names, predefined
 * items and shell commands.
 */
#include "runtime/services/core/menu/menu_model.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace pavo::runtime::menu {
namespace {

    // Read in both directions, by kind_name and kind_named, so each name and each kind stands in
    // one row. The array's size is written out: a further row needs a higher count to compile.
    constexpr std::array<std::pair<std::string_view, ItemKind>, 6> kind_names { {
        { "Menu", ItemKind::Menu },
        { "Submenu", ItemKind::Submenu },
        { "MenuItem", ItemKind::Item },
        { "Check", ItemKind::Check },
        { "Icon", ItemKind::Icon },
        { "Predefined", ItemKind::Predefined },
    } };

    // The names are matched exactly, case included: "SelectAll" is found, "Select All" is not. The
    // latter is the text shown, which predefined_text gives.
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

    // Also decides what can be shown: apart from Separator, a predefined item without a row here
    // is dropped by render_into. Services, Hide, HideOthers and ShowAll have none.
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

    // How a menu reaches the edited one below it: along how many paths (the
    // places the edited one appears in it) and over how many levels at most.
    struct Reach {
        // The edited menu starts at 1 and a holder's count in a link is at least 1, so this is
        // never 0 in a finished order; insert_items divides by it.
        std::size_t paths = 0;
        std::size_t levels = 0;
        // Menus it holds on the way down not yet counted.
        std::size_t waiting = 0;
    };

    // The edited menu and every menu that holds it at any depth, each listed
    // after all of those it holds on the way down: one visit each, however
    // the page shared its submenus.
    struct Ancestry {
        // Holds copies of the finished values, while the map below serves the lookup by node that
        // insert_items uses to detect a cycle.
        std::vector<std::pair<MenuNode*, Reach>> order;
        std::unordered_map<MenuNode const*, Reach> reach;
    };

    // Works in two passes: the first finds every menu above and counts the links into each, the
    // second releases a menu once all its links are counted. Say B holds the edited menu S twice,
    // and A holds both B and S once. B then has 2 paths over 1 level, and A has 1 * 2 + 1 = 3
    // paths over 2 levels. It relies on there being no cycle, since a menu in one would never be
    // released.
    Ancestry ancestry_of(MenuNode& menu)
    {
        Ancestry ancestry;
        auto& reach = ancestry.reach;
        std::vector<MenuNode const*> found { &menu };
        reach[&menu] = { 1, 0, 0 };
        for (std::size_t next = 0; next < found.size(); ++next) {
            for (auto const& [holder, count] : found[next]->holders()) {
                auto [place, first] = reach.try_emplace(holder);
                // Counted per link between two menus, not per appearance: a holder with the same
                // submenu twice still waits for it once.
                ++place->second.waiting;
                if (first)
                    found.push_back(holder);
            }
        }
        auto& order = ancestry.order;
        order.reserve(found.size());
        order.emplace_back(&menu, reach[&menu]);
        for (std::size_t next = 0; next < order.size(); ++next) {
            // Taken by value, so that appending to the order below cannot disturb it.
            auto const [below, from] = order[next];
            for (auto const& [holder, count] : below->holders()) {
                auto& above = reach[holder];
                above.paths += count * from.paths;
                // The longest way up counts, as the depth bound is about the deepest chain.
                above.levels = std::max(above.levels, from.levels + 1);
                // At zero no further path can be added, so the values copied into the order are
                // final. In the example above A waits for both S and B, and so comes after B.
                if (--above.waiting == 0)
                    order.emplace_back(holder, above);
            }
        }
        return ancestry;
    }

    // The item itself plus all it shows below: 1 for a plain item, 4 for a submenu of three plain
    // items. Items that render_into leaves out are counted too.
    std::size_t entries_of(MenuNode const& item)
    {
        return 1 + item.entries();
    }

    // Levels the item adds to a menu that holds it. An empty submenu already adds 1; a plain item
    // adds none.
    std::size_t depth_under(MenuNode const& item)
    {
        return item.holds_items() ? 1 + item.depth() : 0;
    }

    // Names the menu that would cross the bound, which may be one far above the edited menu.
    std::string too_deep(MenuNode const& menu, std::size_t depth)
    {
        return "the menu " + menu.id + " would hold submenus " + std::to_string(depth)
            + " levels deep; menus nest at most " + std::to_string(max_menu_depth) + " levels";
    }

    std::string too_many_entries(MenuNode const& menu, std::size_t entries)
    {
        return "the menu " + menu.id + " would show " + std::to_string(entries) + " entries; a menu shows at most "
            + std::to_string(max_menu_entries) + ", a shared submenu counted in each place it appears";
    }

    // Once per place an item appears: a widget can have but one place. The
    // bounds every edit keeps make this at most max_menu_entries entries and
    // max_menu_depth calls deep.
    void render_into(std::vector<MenuEntryView>& entries, MenuNode const& menu, RenderedMenu& rendered)
    {
        entries.reserve(menu.items().size());
        for (auto const& item : menu.items()) {
            MenuEntryView entry;
            entry.key = static_cast<std::uint32_t>(rendered.items.size() + 1);
            entry.text = item->text;
            entry.enabled = item->enabled;
            entry.checked = item->checked;
            entry.accelerator = item->accelerator;
            switch (item->type) {
            case ItemKind::Menu:
            case ItemKind::Submenu:
                // insert_items lets no Menu inside another, so in practice this is a Submenu; both
                // are shown alike.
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
                // The view has no separate kind for icons: it is an ordinary item with a picture.
                entry.kind = MenuEntryView::Kind::Item;
                entry.icon = item->icon;
                break;
            case ItemKind::Predefined: {
                // Must come before the command lookup, which knows no command for a separator and
                // would drop it.
                if (item->predefined == Predefined::Separator) {
                    entry.kind = MenuEntryView::Kind::Separator;
                    break;
                }
                auto const command = command_of(item->predefined);
                // The continue goes on to the next item of the loop, not just out of the switch,
                // so nothing is added to the view or the map.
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

// The phrases carry their article because error messages begin with them, as in "a menu item holds
// no items".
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

// Only the links downwards need undoing. A menu that holds this node owns a reference to it, so by
// the time the last reference goes no menu above is left whose totals would change.
MenuNode::~MenuNode()
{
    // The items outlive this call: each is still held here.
    for (auto const& item : m_items) {
        // An item held twice is met twice in this loop: its count goes from 2 to 1, then to 0, and
        // only then is the link erased.
        auto found = item->m_holders.find(this);
        if (found != item->m_holders.end() && --found->second == 0)
            item->m_holders.erase(found);
    }
}

// All checks run before the first change, which is what makes a refused insert leave everything as
// it was. The pointers must not be null. The same item may be given more than once and then counts
// each time.
Result<void> insert_items(MenuNode& menu, std::vector<MenuNodePtr> const& items, std::size_t position)
{
    if (!menu.holds_items())
        return fail(std::string(menu.kind()) + " holds no items; only a menu or a submenu does");
    // Equal to the size is allowed and appends.
    if (position > menu.m_items.size())
        return fail("position " + std::to_string(position) + " is past the end of the menu, which holds "
            + std::to_string(menu.m_items.size()) + " items");
    // Compared by subtraction so that a huge item count cannot wrap a sum; the menu never holds
    // more than the maximum, so the difference cannot wrap either.
    if (items.size() > max_menu_items - menu.m_items.size())
        return fail("the menu " + menu.id + " would hold " + std::to_string(menu.m_items.size() + items.size())
            + " items; a menu holds at most " + std::to_string(max_menu_items));

    auto const ancestry = ancestry_of(menu);
    std::size_t added_entries = 0;
    std::size_t added_depth = 0;
    for (auto const& item : items) {
        if (item->type == ItemKind::Menu)
            return fail("a menu cannot go inside another menu; make it a submenu");
        // The ancestry includes the edited menu itself, so this refuses both the menu in itself
        // and any menu that holds it, at whatever depth.
        if (ancestry.reach.contains(item.get()))
            return fail("the submenu " + item->id + " cannot go inside itself");
        added_entries += entries_of(*item);
        added_depth = std::max(added_depth, depth_under(*item));
    }
    // Every menu above gains the new entries once per place it shows this
    // one, and may get deeper: checked for all before any changes.
    for (auto const& [above, reach] : ancestry.order) {
        // With the edited menu 2 levels below the bar, adding a submenu that holds an empty
        // submenu makes the bar at least 2 + 2 = 4 deep.
        if (added_depth + reach.levels > max_menu_depth)
            return fail(too_deep(*above, added_depth + reach.levels));
        // Dividing the room left gives the same answer as multiplying, without overflow. With 9990
        // entries and 3 paths, 10 / 3 leaves room for 3 new entries: 3 make 9999, while 4 would
        // make 10002.
        if (added_entries > (max_menu_entries - above->m_entries) / reach.paths)
            return fail(too_many_entries(*above, above->m_entries + added_entries * reach.paths));
    }

    menu.m_items.insert(menu.m_items.begin() + static_cast<std::ptrdiff_t>(position), items.begin(), items.end());
    for (auto const& item : items)
        ++item->m_holders[&menu];
    for (auto const& [above, reach] : ancestry.order) {
        above->m_entries += added_entries * reach.paths;
        // An insert can only deepen a menu, so the maximum suffices here; a removal has to count
        // again.
        above->m_depth = std::max(above->m_depth, added_depth + reach.levels);
    }
    return {};
}

// Compares by identity, not by id, and takes out only the first appearance when the menu holds the
// item several times.
Result<void> remove_item(MenuNode& menu, MenuNode const& item)
{
    auto found = std::ranges::find_if(menu.items(), [&](auto const& held) { return held.get() == &item; });
    if (found == menu.items().end())
        return fail("the item " + item.id + " is not in the menu " + menu.id);
    // The result may be the last reference to the item, so `item` must not be used once this
    // function has returned.
    auto removed = remove_item_at(menu, static_cast<std::size_t>(found - menu.items().begin()));
    if (!removed)
        return std::unexpected(removed.error());
    return {};
}

Result<MenuNodePtr> remove_item_at(MenuNode& menu, std::size_t position)
{
    if (!menu.holds_items())
        return fail(std::string(menu.kind()) + " holds no items; only a menu or a submenu does");
    // A position past the end is a success with a null pointer, unlike a node that cannot hold
    // items, which is an error. Callers must check for both.
    if (position >= menu.m_items.size())
        return MenuNodePtr {};
    // Keeps the item alive through the erase, as the menu's may have been the last reference.
    auto removed = menu.m_items[position];
    menu.m_items.erase(menu.m_items.begin() + static_cast<std::ptrdiff_t>(position));
    if (auto holder = removed->m_holders.find(&menu); holder != removed->m_holders.end() && --holder->second == 0)
        removed->m_holders.erase(holder);

    // Looks only at the holders of the menu, which taking out one of its items does not change.
    auto const ancestry = ancestry_of(menu);
    auto const removed_entries = entries_of(*removed);
    // Mirrors the insert: a submenu of three items is 4 entries, so a bar showing this menu in 2
    // places loses 8.
    for (auto const& [above, reach] : ancestry.order)
        above->m_entries -= removed_entries * reach.paths;
    // Only a submenu can have made the menus above as deep as they are. Each
    // is counted again from what it holds, after the menus it holds on the
    // way down.
    if (removed->holds_items()) {
        // The order matters: if the bar were counted before a submenu changed below it, it would
        // read that submenu's old depth.
        for (auto const& [above, reach] : ancestry.order) {
            std::size_t depth = 0;
            for (auto const& item : above->m_items)
                depth = std::max(depth, depth_under(*item));
            above->m_depth = depth;
        }
    }
    return removed;
}

// Tests the items but never the starting menu's own id. The path is an explicit stack, each place
// remembering which item comes next, and an item is tested before anything it holds.
MenuNodePtr find_item(MenuNode const& menu, std::string_view id)
{
    // Depth first, each menu once: a submenu met again holds nothing the
    // first visit did not find.
    struct Place {
        MenuNode const* menu;
        std::size_t next;
    };
    std::vector<Place> path { { &menu, 0 } };
    std::unordered_set<MenuNode const*> seen { &menu };
    while (!path.empty()) {
        auto& place = path.back();
        if (place.next == place.menu->items().size()) {
            path.pop_back();
            continue;
        }
        // Refers into the menu's own list, not into the path, so it stays valid when the push
        // below moves the places. `place` does not, and is not used after it.
        auto const& item = place.menu->items()[place.next++];
        if (item->id == id)
            return item;
        if (!item->items().empty() && seen.insert(item.get()).second)
            path.push_back({ item.get(), 0 });
    }
    return nullptr;
}

// Climbing visits only what lies above the item, however much the menu holds. The item is itself
// the first one compared, so a menu counts as holding itself.
bool holds(MenuNode const& menu, MenuNode const& item)
{
    // Upwards from the item: each holder once.
    std::vector<MenuNode const*> found { &item };
    std::unordered_set<MenuNode const*> seen { &item };
    for (std::size_t next = 0; next < found.size(); ++next) {
        if (found[next] == &menu)
            return true;
        for (auto const& [holder, count] : found[next]->holders())
            if (seen.insert(holder).second)
                found.push_back(holder);
    }
    return false;
}

// The node remembers one number, the last it was given, so a call with the same table normally
// returns it without adding a second entry.
resources::Rid rid_in(resources::ResourceTable& table, MenuNodePtr const& node)
{
    if (node->rid) {
        auto held = table.get(*node->rid);
        // The remembered number counts only if this table still has this very node under it.
        // Otherwise the node is added and the new number replaces the old.
        if (held && held->get() == node.get())
            return *node->rid;
    }
    node->rid = table.add(node);
    return *node->rid;
}

// A command without a row becomes a Separator, and command_of has no command for that, so the way
// back is lost.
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

// Only Quit, About and Hide carry the product name, as in "Quit Notes" for a product called Notes.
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
    // Reached only by a value outside the enum, since every enumerator returns above.
    return "";
}

// Fills each submenu before it goes into the bar, so the bar takes over its entries and depth in a
// single insert. Ids are drawn in the order bar, submenu, then that submenu's items.
MenuNodePtr default_menu(std::string const& product_name, std::function<std::string()> const& next_id)
{
    auto bar = std::make_shared<MenuNode>(ItemKind::Menu, next_id());
    for (Menu const& menu : standard_menu_bar(product_name)) {
        auto submenu = std::make_shared<MenuNode>(ItemKind::Submenu, next_id());
        submenu->text = menu.title;
        for (auto const& entry : menu.entries) {
            // Starts as a Separator with no text, the defaults of a node, and stays one when the
            // entry is not a command.
            auto item = std::make_shared<MenuNode>(ItemKind::Predefined, next_id());
            if (auto const* command = std::get_if<MenuItem>(&entry)) {
                item->predefined = predefined_for(command->command);
                item->text = command->label;
            }
            (void)insert_items(*submenu, { std::move(item) }, submenu->items().size());
        }
        (void)insert_items(*bar, { std::move(submenu) }, bar->items().size());
    }
    return bar;
}

// The menu itself gets no entry, only what it holds. For a node that is not a menu the view is
// empty.
RenderedMenu render(MenuNode const& menu)
{
    RenderedMenu rendered;
    render_into(rendered.view.entries, menu, rendered);
    return rendered;
}

} // namespace pavo::runtime::menu
