#include "runtime/services/core/menu/menu_model.h"

#include <gtest/gtest.h>

namespace pavo::runtime::menu {
namespace {

    MenuNodePtr node(ItemKind kind, std::string id)
    {
        return std::make_shared<MenuNode>(kind, std::move(id));
    }

    std::vector<std::string> ids(MenuNode const& menu)
    {
        std::vector<std::string> out;
        for (auto const& item : menu.items)
            out.push_back(item->id);
        return out;
    }

    TEST(MenuModel, InsertsAtEitherEndAndRefusesPastIt)
    {
        struct Case {
            std::size_t position;
            std::vector<std::string> after; // empty when refused
        };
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
            menu->items = { node(ItemKind::Item, "a"), node(ItemKind::Item, "b") };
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
        ASSERT_TRUE(insert_items(*menu, { file }, 0));
        ASSERT_TRUE(insert_items(*file, { recent }, 0));

        struct Case {
            MenuNodePtr into;
            MenuNodePtr item;
            char const* error;
        };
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
        EXPECT_EQ(ids(*file), (std::vector<std::string> { "recent" }));
        EXPECT_TRUE(recent->items.empty());
    }

    TEST(MenuModel, RemovesOnlyWhatTheMenuHolds)
    {
        auto menu = node(ItemKind::Menu, "bar");
        auto edit = node(ItemKind::Submenu, "edit");
        auto copy = node(ItemKind::Item, "copy");
        auto paste = node(ItemKind::Item, "paste");
        menu->items = { edit, paste };
        edit->items = { copy };

        // An item elsewhere in the tree, or nowhere, is not this menu's.
        auto deeper = remove_item(*menu, *copy);
        ASSERT_FALSE(deeper);
        EXPECT_EQ(deeper.error().message, "the item copy is not in the menu bar");
        ASSERT_TRUE(remove_item(*edit, *copy));
        EXPECT_TRUE(edit->items.empty());

        EXPECT_EQ(*remove_item_at(*menu, 5), nullptr);
        EXPECT_EQ(*remove_item_at(*menu, 1), paste);
        EXPECT_EQ(ids(*menu), (std::vector<std::string> { "edit" }));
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

        EXPECT_EQ(find_item(*menu, "zoom-in"), in);
        EXPECT_EQ(find_item(*menu, "zoom"), zoom);
        EXPECT_EQ(find_item(*menu, "bar"), nullptr);
        EXPECT_EQ(find_item(*menu, "missing"), nullptr);

        in->text = "Zoom In";
        EXPECT_EQ(render(*menu).view.entries[0].children[0].children[0].text, "Zoom In");
        EXPECT_EQ(render(*context).view.entries[0].text, "Zoom In");
    }

    TEST(MenuModel, RenderingLeavesOutMacOsItemsAndKeysEachEntry)
    {
        auto menu = node(ItemKind::Menu, "m");
        auto check = node(ItemKind::Check, "c");
        check->checked = true;
        auto icon = node(ItemKind::Icon, "i");
        icon->icon = RgbaImage { 1, 1, { 1, 2, 3, 4 } };
        auto hide = node(ItemKind::Predefined, "h");
        hide->predefined = Predefined::Hide;
        auto separator = node(ItemKind::Predefined, "s");
        auto copy = node(ItemKind::Predefined, "copy");
        copy->predefined = Predefined::Copy;
        menu->items = { check, hide, separator, icon, copy };

        auto const rendered = render(*menu);
        auto const& entries = rendered.view.entries;
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries[0].kind, MenuEntryView::Kind::Check);
        EXPECT_TRUE(entries[0].checked);
        EXPECT_EQ(entries[1].kind, MenuEntryView::Kind::Separator);
        EXPECT_EQ(entries[2].kind, MenuEntryView::Kind::Item);
        ASSERT_TRUE(entries[2].icon);
        EXPECT_EQ(entries[3].kind, MenuEntryView::Kind::Command);
        EXPECT_EQ(entries[3].command, MenuCommand::Copy);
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
        auto menu = default_menu("Pavo", [&] { return "id" + std::to_string(++next); });
        auto const standard = standard_menu_bar("Pavo");
        auto const view = render(*menu).view;
        ASSERT_EQ(view.entries.size(), standard.size());
        for (std::size_t i = 0; i < standard.size(); ++i) {
            SCOPED_TRACE(standard[i].title);
            EXPECT_EQ(view.entries[i].text, standard[i].title);
            ASSERT_EQ(view.entries[i].children.size(), standard[i].entries.size());
            for (std::size_t j = 0; j < standard[i].entries.size(); ++j) {
                auto const& entry = view.entries[i].children[j];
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

} // namespace
} // namespace pavo::runtime::menu
