/*
 * Exercises the menu tree directly, without commands or a window. Nodes are shared pointers that
 * insert_items, remove_item and remove_item_at link and unlink, and render turns a tree into the
 * entries a window shows, with keys that lead back to the nodes. The MenuLimits tests cover the
 * bounds on nesting, shown entries and direct items. One node may sit in many places, so an edit
 * deep down can alter the counts of every menu above it, and a refused edit must leave the tree as
 * it was.
 */
#include "runtime/services/core/menu/menu_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace pavo::runtime::menu {
namespace {

    // Sets only the kind and the id. Tests assign other fields afterwards, and a Predefined node
    // left as it is renders as a separator.
    MenuNodePtr node(ItemKind kind, std::string id)
    {
        return std::make_shared<MenuNode>(kind, std::move(id));
    }

    // Lists the direct items in order and does not go into submenus.
    std::vector<std::string> ids(MenuNode const& menu)
    {
        std::vector<std::string> out;
        for (auto const& item : menu.items())
            out.push_back(item->id);
        return out;
    }

    TEST(MenuModel, InsertsAtEitherEndAndRefusesPastIt)
    {
        struct Case {
            std::size_t position;
            std::vector<std::string> after; // empty when refused
        };
        // Position 2 equals the number of items and so appends. Position 3 is the first one
        // refused.
        Case const cases[] = {
            { 0, { "x", "y", "a", "b" } },
            { 1, { "a", "x", "y", "b" } },
            { 2, { "a", "b", "x", "y" } },
            { 3, {} },
            { 1000, {} },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.position);
            auto menu = node(ItemKind::Menu, "m");
            // Each case starts from a fresh menu holding a and b, so an insert in one row cannot
            // shift the positions in the next.
            ASSERT_TRUE(insert_items(*menu, { node(ItemKind::Item, "a"), node(ItemKind::Item, "b") }, 0));
            auto inserted = insert_items(*menu, { node(ItemKind::Item, "x"), node(ItemKind::Check, "y") }, c.position);
            if (c.after.empty()) {
                ASSERT_FALSE(inserted);
                EXPECT_EQ(inserted.error().message,
                    "position " + std::to_string(c.position) + " is past the end of the menu, which holds 2 items");
                EXPECT_EQ(ids(*menu), (std::vector<std::string> { "a", "b" }));
            } else {
                ASSERT_TRUE(inserted) << inserted.error().message;
                EXPECT_EQ(ids(*menu), c.after);
            }
        }
    }

    TEST(MenuModel, RefusesNestingThatCannotBeShown)
    {
        auto menu = node(ItemKind::Menu, "bar");
        auto file = node(ItemKind::Submenu, "file");
        auto recent = node(ItemKind::Submenu, "recent");
        auto item = node(ItemKind::Item, "open");
        // Builds bar > file > recent, so that recent is below file when the cases try to put file
        // into it.
        ASSERT_TRUE(insert_items(*menu, { file }, 0));
        ASSERT_TRUE(insert_items(*file, { recent }, 0));

        struct Case {
            MenuNodePtr into;
            MenuNodePtr item;
            char const* error;
        };
        // The first row puts file directly into itself, and the second would close a loop through
        // recent. The last two fail on the kinds of node involved, whatever the shape of the tree.
        Case const cases[] = {
            { file, file, "the submenu file cannot go inside itself" },
            { recent, file, "the submenu file cannot go inside itself" },
            { file, node(ItemKind::Menu, "other"), "a menu cannot go inside another menu; make it a submenu" },
            { item, node(ItemKind::Item, "z"), "a menu item holds no items; only a menu or a submenu does" },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.error);
            // One bad item keeps the good ones before it out too.
            auto inserted = insert_items(*c.into, { node(ItemKind::Item, "fine"), c.item }, 0);
            ASSERT_FALSE(inserted);
            EXPECT_EQ(inserted.error().message, c.error);
        }
        // Two of the cases insert "fine" into file ahead of the bad item, and one does so into
        // recent. A partial insert would show up in these two checks.
        EXPECT_EQ(ids(*file), (std::vector<std::string> { "recent" }));
        EXPECT_TRUE(recent->items().empty());
    }

    TEST(MenuModel, RemovesOnlyWhatTheMenuHolds)
    {
        auto menu = node(ItemKind::Menu, "bar");
        auto edit = node(ItemKind::Submenu, "edit");
        auto copy = node(ItemKind::Item, "copy");
        auto paste = node(ItemKind::Item, "paste");
        ASSERT_TRUE(insert_items(*menu, { edit, paste }, 0));
        ASSERT_TRUE(insert_items(*edit, { copy }, 0));

        // An item elsewhere in the tree, or nowhere, is not this menu's.
        auto deeper = remove_item(*menu, *copy);
        ASSERT_FALSE(deeper);
        EXPECT_EQ(deeper.error().message, "the item copy is not in the menu bar");
        // The same item comes out once the call names the submenu that holds it directly.
        ASSERT_TRUE(remove_item(*edit, *copy));
        EXPECT_TRUE(edit->items().empty());

        // A position past the end is a success that carries a null pointer, not an error. The star
        // unwraps the result, and the comparison is then with the pointer inside.
        EXPECT_EQ(*remove_item_at(*menu, 5), nullptr);
        EXPECT_EQ(*remove_item_at(*menu, 1), paste);
        EXPECT_EQ(ids(*menu), (std::vector<std::string> { "edit" }));
        // This one is an error, because copy is a plain item and can hold nothing.
        EXPECT_FALSE(remove_item_at(*copy, 0));
    }

    TEST(MenuModel, FindsItemsAtAnyDepthAndSharesThem)
    {
        auto menu = node(ItemKind::Menu, "bar");
        auto view = node(ItemKind::Submenu, "view");
        auto zoom = node(ItemKind::Submenu, "zoom");
        auto in = node(ItemKind::Item, "zoom-in");
        ASSERT_TRUE(insert_items(*menu, { view }, 0));
        ASSERT_TRUE(insert_items(*view, { zoom }, 0));
        ASSERT_TRUE(insert_items(*zoom, { in }, 0));
        // The same item in a second menu: an edit shows in both.
        auto context = node(ItemKind::Menu, "context");
        ASSERT_TRUE(insert_items(*context, { in }, 0));

        // Compares pointers, so the search must return the shared node itself and not a copy with
        // the same id.
        EXPECT_EQ(find_item(*menu, "zoom-in"), in);
        EXPECT_EQ(find_item(*menu, "zoom"), zoom);
        // The search covers what lies below the menu and does not match the menu's own id.
        EXPECT_EQ(find_item(*menu, "bar"), nullptr);
        EXPECT_EQ(find_item(*menu, "missing"), nullptr);

        in->text = "Zoom In";
        // The path runs through view, then zoom, to the item. render reads the node when it is
        // called, so the text set after the inserts appears in both menus.
        EXPECT_EQ(render(*menu).view.entries[0].children[0].children[0].text, "Zoom In");
        EXPECT_EQ(render(*context).view.entries[0].text, "Zoom In");
    }

    TEST(MenuModel, RenderingLeavesOutMacOsItemsAndKeysEachEntry)
    {
        auto menu = node(ItemKind::Menu, "m");
        auto check = node(ItemKind::Check, "c");
        check->checked = true;
        auto icon = node(ItemKind::Icon, "i");
        // One pixel takes four bytes, so a 1 x 1 image carries exactly four values.
        icon->icon = std::make_shared<RgbaImage const>(RgbaImage { 1, 1, { 1, 2, 3, 4 } });
        auto hide = node(ItemKind::Predefined, "h");
        hide->predefined = Predefined::Hide;
        auto separator = node(ItemKind::Predefined, "s");
        auto copy = node(ItemKind::Predefined, "copy");
        copy->predefined = Predefined::Copy;
        ASSERT_TRUE(insert_items(*menu, { check, hide, separator, icon, copy }, 0));

        auto const rendered = render(*menu);
        auto const& entries = rendered.view.entries;
        // Five nodes go in and hide is left out, so the later ones move up: separator is entry 1,
        // icon entry 2 and copy entry 3.
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries[0].kind, MenuEntryView::Kind::Check);
        EXPECT_TRUE(entries[0].checked);
        EXPECT_EQ(entries[1].kind, MenuEntryView::Kind::Separator);
        // An icon item has no entry kind of its own. It renders as an ordinary item with its icon
        // set.
        EXPECT_EQ(entries[2].kind, MenuEntryView::Kind::Item);
        ASSERT_TRUE(entries[2].icon);
        EXPECT_EQ(entries[3].kind, MenuEntryView::Kind::Command);
        EXPECT_EQ(entries[3].command, MenuCommand::Copy);
        // Looks each key up in the rendered map and locks the pointer found there, which works
        // because the test still owns the nodes. The four entries have four different kinds, so
        // the kind alone tells which id to expect.
        for (auto const& entry : entries)
            EXPECT_EQ(rendered.items.at(entry.key).lock()->id,
                entry.kind == MenuEntryView::Kind::Check           ? "c"
                    : entry.kind == MenuEntryView::Kind::Separator ? "s"
                    : entry.kind == MenuEntryView::Kind::Item      ? "i"
                                                                   : "copy");
    }

    TEST(MenuModel, TheDefaultMenuIsTheShellsMenuBar)
    {
        int next = 0;
        // The ids come from the caller's function, here a counter that gives "id1", "id2" and so
        // on. They play no part in the comparison below.
        auto menu = default_menu("Pavo", [&] { return "id" + std::to_string(++next); });
        auto const standard = standard_menu_bar("Pavo");
        auto const view = render(*menu).view;
        // The sizes must agree before the loop, since it uses one index for both lists.
        ASSERT_EQ(view.entries.size(), standard.size());
        for (std::size_t i = 0; i < standard.size(); ++i) {
            SCOPED_TRACE(standard[i].title);
            EXPECT_EQ(view.entries[i].text, standard[i].title);
            ASSERT_EQ(view.entries[i].children.size(), standard[i].entries.size());
            for (std::size_t j = 0; j < standard[i].entries.size(); ++j) {
                auto const& entry = view.entries[i].children[j];
                // An entry of the standard bar that is not a MenuItem is expected to render as a
                // separator.
                if (auto const* item = std::get_if<MenuItem>(&standard[i].entries[j])) {
                    EXPECT_EQ(entry.kind, MenuEntryView::Kind::Command);
                    EXPECT_EQ(entry.command, item->command);
                    EXPECT_EQ(entry.text, item->label);
                } else {
                    EXPECT_EQ(entry.kind, MenuEntryView::Kind::Separator);
                }
            }
        }
    }

    // Submenus one inside the next: chain[0] holds chain[1] holds chain[2]...
    std::vector<MenuNodePtr> chain(std::size_t length, std::string const& prefix)
    {
        std::vector<MenuNodePtr> nodes;
        for (std::size_t i = 0; i < length; ++i) {
            nodes.push_back(node(ItemKind::Submenu, prefix + std::to_string(i)));
            // Links each new node into the one before it, so the chain grows from the top down.
            // The check is EXPECT and not ASSERT because ASSERT returns without a value, which a
            // function returning a vector cannot do.
            if (i > 0) {
                EXPECT_TRUE(insert_items(*nodes[i - 1], { nodes[i] }, 0));
            }
        }
        return nodes;
    }

    TEST(MenuLimits, NestingIsRefusedAtTheCallThatWouldPassTheBound)
    {
        auto const deepest = "the menu bar would hold submenus 33 levels deep; menus nest at most 32 levels";
        struct Case {
            char const* how;
            // Returns the result of the one call the row is about. Setup calls before it are
            // checked inside the lambda.
            std::function<Result<void>(MenuNodePtr const& bar)> last_step;
            char const* error; // null when allowed
        };
        // Only nodes that can hold items add a level. A chain of 33 is still legal by itself, as
        // 32 submenus lie below its first node, and it fails only when the bar goes on top. In the
        // joined case 16 + 17 makes 33.
        Case const cases[] = {
            { "32 levels below the bar",
                [](auto const& bar) { return insert_items(*bar, { chain(32, "s").front() }, 0); }, nullptr },
            { "33 levels below the bar, built bottom up",
                [](auto const& bar) { return insert_items(*bar, { chain(33, "s").front() }, 0); }, deepest },
            { "33 levels, built top down",
                [](auto const& bar) {
                    // The last submenu has nothing below it, so seen from there one more is
                    // harmless. The refusal has to come from the bar at the top, which is the menu
                    // the message names.
                    auto levels = chain(32, "s");
                    EXPECT_TRUE(insert_items(*bar, { levels.front() }, 0));
                    return insert_items(*levels.back(), { node(ItemKind::Submenu, "one-more") }, 0);
                },
                deepest },
            { "two chains joined in the middle",
                [](auto const& bar) {
                    auto upper = chain(16, "u");
                    EXPECT_TRUE(insert_items(*bar, { upper.front() }, 0));
                    return insert_items(*upper.back(), { chain(17, "l").front() }, 0);
                },
                deepest },
            { "a leaf item below the deepest submenu",
                [](auto const& bar) {
                    // The bar is already at 32 levels here. A plain item adds an entry but no
                    // level, so this insert is allowed.
                    auto levels = chain(32, "s");
                    EXPECT_TRUE(insert_items(*bar, { levels.front() }, 0));
                    return insert_items(*levels.back(), { node(ItemKind::Item, "leaf") }, 0);
                },
                nullptr },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.how);
            auto bar = node(ItemKind::Menu, "bar");
            auto const done = c.last_step(bar);
            if (!c.error) {
                EXPECT_TRUE(done) << done.error().message;
                // Both allowed rows end exactly at the bound, the one with the leaf included.
                EXPECT_EQ(bar->depth(), 32u);
                continue;
            }
            ASSERT_FALSE(done);
            EXPECT_EQ(done.error().message, c.error);
            EXPECT_LE(bar->depth(), 32u) << "nothing of the refused call went in";
        }
    }

    TEST(MenuLimits, SharedSubmenusCountOncePerPlaceTheyAppear)
    {
        auto const leaf = node(ItemKind::Item, "x");
        // Repeats one pointer n times, so the menu gets the same node in n places and not n
        // separate nodes.
        auto copies = [](MenuNodePtr const& item, std::size_t n) { return std::vector<MenuNodePtr>(n, item); };

        // Bottom up, as in the page's fourfold append of a thousand copies:
        // a thousand entries, then ten places of them.
        auto thousand = node(ItemKind::Submenu, "thousand");
        ASSERT_TRUE(insert_items(*thousand, copies(leaf, 1000), 0));
        EXPECT_EQ(thousand->entries(), 1000u);
        auto ten = node(ItemKind::Submenu, "ten");
        ASSERT_TRUE(insert_items(*ten, copies(thousand, 9), 0));
        // Each place costs the submenu's own entry plus the 1000 inside it, so nine places make
        // 9009.
        EXPECT_EQ(ten->entries(), 9u * 1001);
        // A tenth place would give 10 x 1001 = 10010, over the limit of 10000, although ten would
        // then hold only ten direct items.
        auto const crossing = insert_items(*ten, { thousand }, 0);
        ASSERT_FALSE(crossing);
        EXPECT_EQ(crossing.error().message,
            "the menu ten would show 10010 entries; a menu shows at most 10000, a shared submenu counted in each "
            "place it appears");

        // Top down: the empty submenu already sits in 25 places under the bar,
        // and filling it is refused for the bar although it fits on its own.
        auto bar = node(ItemKind::Menu, "bar");
        auto five = node(ItemKind::Submenu, "five");
        auto inner = node(ItemKind::Submenu, "inner");
        ASSERT_TRUE(insert_items(*five, copies(inner, 5), 0));
        ASSERT_TRUE(insert_items(*bar, copies(five, 5), 0));
        // Five places of five, and in each of them five places of inner: 5 + 25 = 30.
        EXPECT_EQ(bar->entries(), 30u);
        ASSERT_TRUE(insert_items(*inner, copies(leaf, 398), 0));
        // Every item put into inner shows up 25 times under the bar, which gives 30 + 9950 = 9980.
        EXPECT_EQ(bar->entries(), 30u + 25 * 398);
        // Two more would add 50 and reach 10030. The edit is made on inner, which would hold a
        // mere 400, so the limit has to be checked for the menus above it as well.
        auto const over = insert_items(*inner, copies(leaf, 2), 0);
        ASSERT_FALSE(over);
        EXPECT_EQ(over.error().message,
            "the menu bar would show 10030 entries; a menu shows at most 10000, a shared submenu counted in each "
            "place it appears");
        EXPECT_EQ(inner->items().size(), 398u);

        // The same id many times is found at its first place, each menu walked once.
        EXPECT_EQ(find_item(*bar, "x"), leaf);
        EXPECT_EQ(find_item(*bar, "nope"), nullptr);
        // holds looks at all depths: leaf is three levels down from the bar, inside inner.
        EXPECT_TRUE(holds(*bar, *leaf));
        EXPECT_FALSE(holds(*ten, *inner));
    }

    TEST(MenuLimits, AMenuHoldsAThousandItemsAtMost)
    {
        auto menu = node(ItemKind::Menu, "m");
        // One node is repeated 999 times, which leaves room for exactly one more.
        ASSERT_TRUE(insert_items(*menu, std::vector<MenuNodePtr>(999, node(ItemKind::Item, "a")), 0));
        struct Case {
            std::size_t more;
            char const* error;
        };
        // The rows share one menu, so their order matters. The two refused inserts leave 999
        // items, the third row brings it to 1000, and the same insert then fails in the fourth.
        Case const cases[] = {
            { 100'000, "the menu m would hold 100999 items; a menu holds at most 1000" },
            { 2, "the menu m would hold 1001 items; a menu holds at most 1000" },
            { 1, nullptr },
            { 1, "the menu m would hold 1001 items; a menu holds at most 1000" },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.more);
            auto const done = insert_items(*menu, std::vector<MenuNodePtr>(c.more, node(ItemKind::Item, "b")), 0);
            if (c.error) {
                ASSERT_FALSE(done);
                EXPECT_EQ(done.error().message, c.error);
            } else {
                EXPECT_TRUE(done);
            }
        }
        EXPECT_EQ(menu->items().size(), 1000u);
    }

    TEST(MenuLimits, ACycleThroughASharedSubmenuIsRefused)
    {
        auto bar = node(ItemKind::Menu, "bar");
        auto context = node(ItemKind::Menu, "context");
        auto shared = node(ItemKind::Submenu, "shared");
        auto inner = node(ItemKind::Submenu, "inner");
        ASSERT_TRUE(insert_items(*bar, { shared }, 0));
        ASSERT_TRUE(insert_items(*context, { shared }, 0));
        ASSERT_TRUE(insert_items(*shared, { inner }, 0));
        // inner already sits inside shared, so this would make shared its own descendant. The good
        // item listed first must stay out too.
        auto const cycle = insert_items(*inner, { node(ItemKind::Item, "fine"), shared }, 0);
        ASSERT_FALSE(cycle);
        EXPECT_EQ(cycle.error().message, "the submenu shared cannot go inside itself");
        EXPECT_TRUE(inner->items().empty());
    }

    // What the counts kept by the edits must equal: the menu walked in full.
    std::pair<std::size_t, std::size_t> walked(MenuNode const& menu)
    {
        std::size_t entries = 0;
        std::size_t depth = 0;
        for (auto const& item : menu.items()) {
            auto const [below, levels] = walked(*item);
            // A submenu is walked again in each place it appears, so shared content is counted
            // once per place, as the kept counts do.
            entries += 1 + below;
            // An empty submenu still makes one level, while a plain item makes none. Both report
            // zero levels below, so the kind has to be asked.
            if (item->holds_items())
                depth = std::max(depth, 1 + levels);
        }
        return { entries, depth };
    }

    TEST(MenuLimits, TheCountsFollowEveryEditOfASharedTree)
    {
        // A small pool of submenus shared in many places, edited at random:
        // after each edit every count equals a full walk.
        std::mt19937 random(7);
        // The fixed seed gives the same edits on each run, so a failure at some step can be
        // repeated.
        std::vector<MenuNodePtr> pool;
        for (int i = 0; i < 8; ++i)
            pool.push_back(node(i == 0 ? ItemKind::Menu : ItemKind::Submenu, "s" + std::to_string(i)));
        auto const leaf = node(ItemKind::Item, "leaf");
        int refused = 0;
        for (int step = 0; step < 800; ++step) {
            auto& menu = *pool[random() % pool.size()];
            auto const choice = random() % 10;
            // Choices 0 to 3 remove an item. If the menu is empty they fall through to an insert,
            // because the random position would otherwise be taken modulo zero.
            if (choice < 4 && !menu.items().empty()) {
                ASSERT_TRUE(remove_item_at(menu, random() % menu.items().size()));
            } else {
                std::vector<MenuNodePtr> items;
                // Choices below 7 insert submenus and the rest insert the leaf. The index starts
                // at 1, so the Menu at the front of the pool is never put inside another node. Up
                // to three items go in at once, and none is possible too.
                for (auto n = random() % 4; n > 0; --n)
                    items.push_back(choice < 7 ? pool[1 + random() % (pool.size() - 1)] : leaf);
                // The position runs from 0 to the current size, so it is always valid and cannot
                // be what gets an insert refused.
                refused += insert_items(menu, items, random() % (menu.items().size() + 1)) ? 0 : 1;
            }
            // Checks the whole pool and not just the edited menu, since one edit changes the
            // counts of each menu above it. Refused inserts are checked as well, and they must
            // change nothing.
            for (auto const& each : pool) {
                SCOPED_TRACE(step);
                auto const [entries, depth] = walked(*each);
                ASSERT_EQ(each->entries(), entries) << each->id;
                ASSERT_EQ(each->depth(), depth) << each->id;
                ASSERT_LE(entries, max_menu_entries);
            }
        }
        EXPECT_GT(refused, 0) << "the edits reached the bounds";
    }

    TEST(MenuLimits, AMenuThatGoesLeavesItsItemsFree)
    {
        auto item = node(ItemKind::Submenu, "shared");
        {
            auto first = node(ItemKind::Menu, "first");
            ASSERT_TRUE(insert_items(*first, { item, item }, 0));
            // Two places in the same menu make one holder, not two.
            EXPECT_EQ(item->holders().size(), 1u);
        }
        // The first menu was destroyed at the end of the block. Holders are keyed by plain
        // pointers, so an entry left behind would point to a menu that no longer exists.
        EXPECT_TRUE(item->holders().empty());
        auto removed = node(ItemKind::Menu, "second");
        ASSERT_TRUE(insert_items(*removed, { item, item }, 0));
        ASSERT_TRUE(remove_item(*removed, *item));
        // The value is the number of places in that menu. One removal takes out one of the two,
        // and the holder disappears only with the last.
        EXPECT_EQ(item->holders().at(removed.get()), 1u);
        ASSERT_TRUE(remove_item(*removed, *item));
        EXPECT_TRUE(item->holders().empty());
    }

} // namespace
} // namespace pavo::runtime::menu
