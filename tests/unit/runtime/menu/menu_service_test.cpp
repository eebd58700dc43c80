/*
 * Drives the menu service through its commands, as a page would, against a fake app, window and
 * platform. Commands create items and answer with resource numbers (rids), and later commands use
 * those numbers to build menus and show them as a bar or a popup. The fake window keeps the shown
 * menu, the activation callbacks and the scripts sent to the page, so a test can play a click and
 * read what was delivered. Further tests cover refused input, a change of page and how often the
 * bar is rebuilt.
 */
#include "runtime/bridge/channel.h"
#include "runtime/services/core/image/image_service.h"
#include "runtime/services/core/menu/menu_service.h"
#include "runtime/services/core/resources/resources_service.h"
#include "support/run_command.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pavo::runtime::menu {
namespace {

    // Sets up one app with a window labelled "main" and the three services the menu commands need
    // here. Each test gets a fresh fixture, so rids and message counts do not carry over.
    class MenuCommands : public ::testing::Test {
    protected:
        MenuCommands()
            : window(app.add_window("main"))
        {
            // The shell's own bar is built from this name. A test below expects "Pavo" as its
            // first title.
            app.shell_context->config.product_name = "Pavo";
            // The app takes over each service, and the fixture keeps only plain pointers to the
            // two it calls directly.
            resources = &app.add_service(std::make_unique<resources::ResourcesService>());
            app.add_service(std::make_unique<image::ImageService>());
            menus = &app.add_service(std::make_unique<MenuService>());
        }

        // Sends the command to the menu service. Commands of the resources service have to go
        // through test::run_command with that service instead.
        bridge::Reply run(std::string_view command, nlohmann::json payload)
        {
            return test::run_command(*menus, app, command, std::move(payload));
        }

        // Makes an item and returns its rid.
        std::uint32_t make(std::string_view kind, nlohmann::json options, std::uint32_t handler = 0)
        {
            // A handler of 0 means that the item gets no channel. Another number is passed in the
            // text form of a channel, so 50 becomes "__CHANNEL__:50".
            nlohmann::json payload { { "kind", kind }, { "options", std::move(options) } };
            if (handler)
                payload["handler"] = "__CHANNEL__:" + std::to_string(handler);
            auto made = run("new", payload);
            EXPECT_TRUE(made) << made.error().message;
            // The reply is a list that starts with the rid. After a failure, which the line above
            // has already recorded, 0 is returned so that no missing value is read.
            return made ? (*made)[0].get<std::uint32_t>() : 0;
        }

        std::string error_of(std::string_view command, nlohmann::json payload)
        {
            auto reply = run(command, std::move(payload));
            EXPECT_FALSE(reply) << command << " succeeded";
            // If the command succeeds by mistake, the empty string makes the caller's comparison
            // fail without reading an error that is not there.
            return reply ? std::string() : reply.error().message;
        }

        // Builds the script expected in the window when an id is sent over a channel. The index
        // counts the messages of that one channel, starting at 0.
        static std::string delivery(std::uint32_t channel, std::uint64_t index, std::string const& id)
        {
            return bridge::channel_message_script({ channel }, index, id);
        }

        // Must stay above window: members are initialised in the order they are declared, and the
        // window reference comes from the app.
        test::FakeApp app;
        test::FakeWindow& window;
        resources::ResourcesService* resources = nullptr;
        MenuService* menus = nullptr;
    };

    TEST_F(MenuCommands, AWindowMenuReportsActivationsToTheItemAndTheMenu)
    {
        // The menu has a channel of its own, 50, besides those of its items, so each click should
        // be reported twice.
        auto const bar = make("Menu", nlohmann::json::object(), 50);
        auto const file = make("Submenu", { { "text", "File" } });
        auto const save
            = make("MenuItem", { { "id", "save" }, { "text", "Save" }, { "accelerator", "CmdOrCtrl+S" } }, 51);
        auto const wrap = make("Check", { { "id", "wrap" }, { "text", "Wrap" }, { "checked", false } }, 52);
        auto const icon = make("Icon", { { "id", "star" }, { "text", "Star" }, { "icon", { 1, 2, 3 } } }, 53);
        // An entry of items may be a bare rid or a pair of rid and kind. This call mixes the two
        // forms.
        ASSERT_TRUE(
            run("append", { { "rid", file }, { "items", { save, nlohmann::json::array({ wrap, "Check" }) } } }));
        // A single rid is accepted too, without a list around it.
        ASSERT_TRUE(run("append", { { "rid", file }, { "items", icon } }));
        ASSERT_TRUE(run("append", { { "rid", bar }, { "items", { file } } }));

        auto previous = run("set_as_window_menu", { { "rid", bar } });
        ASSERT_TRUE(previous) << previous.error().message;
        ASSERT_TRUE(window.menu_bar);
        auto const& entries = window.menu_bar->entries;
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].text, "File");
        ASSERT_EQ(entries[0].children.size(), 3u);
        // The accelerator text was parsed on the way in: "CmdOrCtrl+S" arrives as the Control bit
        // and the key "s".
        EXPECT_EQ(
            entries[0].children[0].accelerator, (Accelerator { static_cast<unsigned>(ModifierKey::Control), "s" }));
        // The fake platform records the bytes it was asked to decode, which shows that the icon's
        // bytes reached it unchanged.
        EXPECT_EQ(app.fake_platform.decoding.back(), (std::vector<std::uint8_t> { 1, 2, 3 }));
        EXPECT_TRUE(entries[0].children[2].icon);

        // Clicks Wrap first and Save second, to set the delivery order apart from the order in the
        // menu.
        window.menu_bar_activated(entries[0].children[1].key);
        window.menu_bar_activated(entries[0].children[0].key);
        // For each click the item's channel comes first and the menu's second. Channel 50 is at
        // index 1 for Save because it has already carried the message for Wrap, while 51 and 52
        // each start at 0.
        EXPECT_EQ(window.scripts,
            (std::vector<std::string> {
                delivery(52, 0, "wrap"), delivery(50, 0, "wrap"), delivery(51, 0, "save"), delivery(50, 1, "save") }));
        // The click itself switched the item from unchecked to checked, with no command from the
        // page.
        EXPECT_EQ(*run("is_checked", { { "rid", wrap } }), true);

        // The bar is shown again after an edit of an item inside it.
        ASSERT_TRUE(run("set_text", { { "rid", save }, { "text", "Save All" } }));
        // Reads window.menu_bar again, since the reference taken above belongs to the bar as it
        // was before the edit.
        EXPECT_EQ(window.menu_bar->entries[0].children[0].text, "Save All");
    }

    TEST_F(MenuCommands, ThePreviousMenuCanBePutBack)
    {
        auto const first = make("Menu", nlohmann::json::object());
        // The reply describes the menu that was replaced, rid first, so that a page can restore it
        // later.
        auto shell = run("set_as_app_menu", { { "rid", first } });
        ASSERT_TRUE(shell) << shell.error().message;
        // The shell's own bar comes back as a menu equal to it.
        auto const shell_rid = (*shell)[0].get<std::uint32_t>();
        auto titles = run("items", { { "rid", shell_rid } });
        ASSERT_TRUE(titles);
        ASSERT_EQ(titles->size(), standard_menu_bar("Pavo").size());
        // Each listed item is a list of rid, id and kind, so [0][0] is the rid of the first
        // submenu.
        EXPECT_EQ(*run("text", { { "rid", (*titles)[0][0] } }), "Pavo");

        auto again = run("set_as_window_menu", { { "rid", shell_rid } });
        ASSERT_TRUE(again);
        // The app menu and the window menu are the same bar here: what one command set, the other
        // hands back as the previous menu, under its original rid.
        EXPECT_EQ((*again)[0], first);
        ASSERT_TRUE(window.menu_bar);
        EXPECT_EQ(window.menu_bar->entries.size(), standard_menu_bar("Pavo").size());
        // Shows that the restored entries still carry their commands: the first submenu ends with
        // Quit.
        EXPECT_EQ(window.menu_bar->entries[0].children.back().command, MenuCommand::Quit);
    }

    TEST_F(MenuCommands, ANewPageGetsTheShellsBarAndNoneOfTheOldItems)
    {
        auto const bar = make("Menu", nlohmann::json::object());
        auto const item = make("MenuItem", { { "text", "Go" } }, 9);
        ASSERT_TRUE(run("append", { { "rid", bar }, { "items", { item } } }));
        ASSERT_TRUE(run("set_as_window_menu", { { "rid", bar } }));
        // Takes copies of the callback and the key now, because the bar they come from is gone
        // once the new page is in.
        auto const activate = window.menu_bar_activated;
        auto const key = window.menu_bar->entries[0].key;

        // Both services must hear of the new page: the old rids stop working, and the window goes
        // back to the shell's bar.
        resources->on_page_committed(app, window);
        menus->on_page_committed(app, window);
        EXPECT_EQ(window.log.back(), "set_menu(shell)");
        EXPECT_FALSE(window.menu_bar);
        // Compares only the start of the message, up to the part that names the rid.
        EXPECT_TRUE(
            error_of("text", { { "rid", item } }).starts_with("resource " + std::to_string(item) + " does not exist"));
        // A click that was already on its way finds nothing to report to.
        activate(key);
        // The item was made with channel 9, so a click that still found it would have left a
        // script here.
        EXPECT_TRUE(window.scripts.empty());
    }

    TEST_F(MenuCommands, PopupShowsTheMenuWhereAsked)
    {
        auto const menu = make("Menu", nlohmann::json::object());
        auto const item = make("MenuItem", { { "id", "copy-link" }, { "text", "Copy Link" } }, 4);
        ASSERT_TRUE(run("append", { { "rid", menu }, { "items", { item } } }));
        // The position is optional, and fractions such as 40.5 are kept.
        ASSERT_TRUE(run("popup", { { "rid", menu }, { "at", { { "x", 30 }, { "y", 40.5 } } } }));
        ASSERT_TRUE(window.popup && window.popup_at);
        EXPECT_EQ(window.popup_at->x, 30);
        EXPECT_EQ(window.popup_at->y, 40.5);
        // A popup has an activation callback separate from the bar's. This menu has no channel, so
        // only the item's own message is expected.
        window.popup_activated(window.popup->entries[0].key);
        EXPECT_EQ(window.scripts, (std::vector<std::string> { delivery(4, 0, "copy-link") }));

        // Without a position the window must be given none, and the one from the popup before must
        // not linger.
        ASSERT_TRUE(run("popup", { { "rid", menu } }));
        EXPECT_FALSE(window.popup_at);
        EXPECT_FALSE(window.menu_bar) << "a popup leaves the menu bar alone";
    }

    TEST_F(MenuCommands, EditsThroughCommands)
    {
        auto const menu = make("Menu", { { "id", "top" } });
        auto const sub = make("Submenu", { { "text", "More" } });
        auto const a = make("MenuItem", { { "id", "a" } });
        auto const b = make("MenuItem", { { "id", "b" } });
        auto const c = make("Predefined", { { "id", "c" }, { "item", "Copy" } });
        // The order builds up as a, then b a, then b sub a. The item c goes into sub, so it is not
        // a direct item of the menu.
        ASSERT_TRUE(run("append", { { "rid", menu }, { "items", { a } } }));
        ASSERT_TRUE(run("prepend", { { "rid", menu }, { "items", { b } } }));
        ASSERT_TRUE(run("insert", { { "rid", menu }, { "items", { sub } }, { "position", 1 } }));
        ASSERT_TRUE(run("append", { { "rid", sub }, { "items", { c } } }));
        auto listed = run("items", { { "rid", menu } });
        ASSERT_TRUE(listed);
        // The submenu was made without an id and received a generated one. That value is taken
        // from the reply itself, and the rest is compared exactly.
        EXPECT_EQ(*listed,
            (nlohmann::json { { b, "b", "MenuItem" }, { sub, (*listed)[1][1], "Submenu" }, { a, "a", "MenuItem" } }));
        // get looks into submenus as well, which is how it finds c. An unknown id gives null and
        // not an error.
        EXPECT_EQ(*run("get", { { "rid", menu }, { "id", "c" } }), (nlohmann::json { c, "c", "Predefined" }));
        EXPECT_EQ(*run("get", { { "rid", menu }, { "id", "zzz" } }), nullptr);
        // No text was given for c, so it shows the label of its predefined command.
        EXPECT_EQ(*run("text", { { "rid", c } }), "Copy");

        // Unlike get, remove looks only at the direct items. The message uses the ids and not the
        // rids.
        EXPECT_EQ(error_of("remove", { { "rid", menu }, { "item", c } }), "the item c is not in the menu top");
        // Taking out b leaves sub and a. Position 9 is then past the end, which gives null as the
        // answer.
        EXPECT_EQ(*run("remove_at", { { "rid", menu }, { "position", 0 } }), (nlohmann::json { b, "b", "MenuItem" }));
        EXPECT_EQ(*run("remove_at", { { "rid", menu }, { "position", 9 } }), nullptr);
        ASSERT_TRUE(run("remove", { { "rid", menu }, { "item", { a, "MenuItem" } } }));

        // The item is in no menu by now, but its rid is still open, so it can still be read and
        // changed.
        ASSERT_TRUE(run("set_enabled", { { "rid", a }, { "enabled", false } }));
        EXPECT_EQ(*run("is_enabled", { { "rid", a } }), false);
        // Null is accepted in place of an accelerator string.
        ASSERT_TRUE(run("set_accelerator", { { "rid", a }, { "accelerator", nullptr } }));
        EXPECT_TRUE(run("set_as_windows_menu_for_nsapp", { { "rid", sub } }));
        EXPECT_TRUE(run("set_as_help_menu_for_nsapp", { { "rid", sub } }));
    }

    TEST_F(MenuCommands, AnItemThePageClosedGetsOneNewNumberWhenListed)
    {
        auto const menu = make("Menu", nlohmann::json::object());
        auto const item = make("MenuItem", { { "id", "a" } });
        ASSERT_TRUE(run("append", { { "rid", menu }, { "items", { item, item } } }));
        // Closing the rid does not take the item out of the menu, which still holds it in two
        // places.
        ASSERT_TRUE(test::run_command(*resources, app, "close", { { "rid", item } }));

        auto const listed = run("items", { { "rid", menu } });
        ASSERT_TRUE(listed);
        // Listing has to name the item somehow, so it gets a new rid. Both places must show the
        // same one, and the later get must reuse it instead of making a third.
        auto const again = (*listed)[0][0].get<std::uint32_t>();
        EXPECT_NE(again, item);
        EXPECT_EQ(*listed, (nlohmann::json { { again, "a", "MenuItem" }, { again, "a", "MenuItem" } }));
        EXPECT_EQ(*run("get", { { "rid", menu }, { "id", "a" } }), (nlohmann::json { again, "a", "MenuItem" }));
        EXPECT_EQ(*run("text", { { "rid", again } }), "");
    }

    TEST_F(MenuCommands, WrongInputIsRefusedWithItsReason)
    {
        auto const menu = make("Menu", nlohmann::json::object());
        auto const item = make("MenuItem", { { "id", "plain" } });
        struct Case {
            char const* command;
            nlohmann::json payload;
            std::string error;
        };
        // All rows use the same menu and item, and each must be refused. Messages for bad
        // arguments name the argument and the command, and then the field inside options. Text
        // limits count bytes: 1025 is the first length over 1024. The two popup rows with numbers
        // out of range fail on x in one and on y in the other, and both messages print the pair.
        Case const cases[] = {
            { "new", { { "kind", "Toolbar" } },
                "invalid args `kind` for command `new`: expected Menu, Submenu, MenuItem, Check, Icon or Predefined, "
                "found Toolbar" },
            { "new", { { "kind", "MenuItem" }, { "options", { { "accelerator", "Ctrl+" } } } },
                "invalid accelerator \"Ctrl+\": it has an empty part; write the plus key as \"Plus\"" },
            { "new", { { "kind", "MenuItem" }, { "options", { { "enabled", "yes" } } } },
                "invalid args `options` for command `new`: `enabled`: expected a boolean, found a string" },
            { "new", { { "kind", "Predefined" }, { "options", { { "item", "Teleport" } } } },
                "invalid args `options` for command `new`: `item` is not a predefined item: Teleport" },
            { "set_accelerator", { { "rid", item }, { "accelerator", "Shift+Shift+X" } },
                "invalid accelerator \"Shift+Shift+X\": it names the modifier \"Shift\" twice" },
            { "is_checked", { { "rid", item } },
                "is_checked needs a check menu item; resource " + std::to_string(item) + " is a menu item" },
            { "set_icon", { { "rid", item }, { "icon", nullptr } },
                "set_icon needs an icon menu item; resource " + std::to_string(item) + " is a menu item" },
            { "insert", { { "rid", menu }, { "items", { item } }, { "position", 2 } },
                "position 2 is past the end of the menu, which holds 0 items" },
            { "append", { { "rid", item }, { "items", { menu } } },
                "a menu item holds no items; only a menu or a submenu does" },
            { "append", { { "rid", menu }, { "items", { 999 } } },
                "resource 999 does not exist: it was closed, or the page that made it has gone" },
            { "set_as_window_menu", { { "rid", item } },
                "set_as_window_menu needs a menu; resource " + std::to_string(item) + " is a menu item" },
            { "popup", { { "rid", menu }, { "at", { 1, 2 } } },
                "invalid args `at` for command `popup`: expected an object with numbers x and y, found an array" },
            { "popup", { { "rid", menu }, { "window", "settings" } }, "no window is labelled settings" },
            { "popup", { { "rid", menu }, { "at", { { "x", 1e300 }, { "y", 0 } } } },
                "invalid args `at` for command `popup`: x and y must lie between -32767 and 32767, found 1e+300 and "
                "0" },
            { "popup", { { "rid", menu }, { "at", { { "x", 10 }, { "y", -40000 } } } },
                "invalid args `at` for command `popup`: x and y must lie between -32767 and 32767, found 10 and "
                "-40000" },
            { "new", { { "kind", "MenuItem" }, { "options", { { "text", std::string(1025, 'a') } } } },
                "invalid args `options` for command `new`: `text`: a text of 1025 bytes is longer than 1024" },
            { "new", { { "kind", "MenuItem" }, { "options", { { "id", std::string(5000, 'i') } } } },
                "invalid args `options` for command `new`: `id`: a text of 5000 bytes is longer than 1024" },
            { "new",
                { { "kind", "Predefined" },
                    { "options", { { "item", { { "About", { { "version", std::string(2000, 'v') } } } } } } } },
                "invalid args `options` for command `new`: `item` About `version`: a text of 2000 bytes is longer "
                "than 1024" },
            { "set_text", { { "rid", item }, { "text", std::string(1 << 20, 't') } },
                "invalid args `text` for command `set_text`: a text of 1048576 bytes is longer than 1024" },
        };
        for (auto const& c : cases) {
            // Cuts the trace to 200 characters, as one payload carries a text of a whole megabyte.
            SCOPED_TRACE(c.payload.dump().substr(0, 200));
            EXPECT_EQ(error_of(c.command, c.payload), c.error);
        }
        EXPECT_EQ(*run("text", { { "rid", item } }), "") << "a refused text changes nothing";
        // Several rows try to open a popup, and none of them may have reached the window.
        EXPECT_FALSE(window.popup);
    }

    TEST_F(MenuCommands, IconsLargerThanAMenuShowsAreRefused)
    {
        auto const image = [](std::uint32_t width, std::uint32_t height) {
            // Four bytes per pixel. The width is widened before the multiplication, so the product
            // is not worked out in 32 bits.
            return RgbaImage { width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4) };
        };
        struct Case {
            RgbaImage decoded;
            char const* error; // null when taken
        };
        // The limit applies to each side and not to the area: 257 x 1 has far fewer pixels than
        // 256 x 256 and is still refused.
        Case const cases[] = {
            { image(256, 256), nullptr },
            { image(257, 1),
                "invalid args `icon` for command `new`: an icon of 257 x 1 pixels is larger than 256 x "
                "256" },
            { image(1, 4096),
                "invalid args `icon` for command `new`: an icon of 1 x 4096 pixels is larger than 256 "
                "x 256" },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.decoded.width);
            // The fake platform hands back this image, so the two icon bytes sent below do not
            // matter.
            app.fake_platform.decoded = c.decoded;
            auto made = run("new", { { "kind", "Icon" }, { "options", { { "icon", { 1, 2 } } } } });
            if (c.error) {
                ASSERT_FALSE(made);
                EXPECT_EQ(made.error().message, c.error);
            } else {
                EXPECT_TRUE(made) << made.error().message;
            }
        }
    }

    TEST_F(MenuCommands, TheBarIsBuiltAgainOnlyForEditsItShows)
    {
        auto const bar = make("Menu", nlohmann::json::object());
        auto const file = make("Submenu", { { "text", "File" } });
        auto const shown = make("MenuItem", { { "text", "Open" } });
        auto const elsewhere = make("MenuItem", { { "text", "Other" } });
        auto const context = make("Menu", nlohmann::json::object());
        ASSERT_TRUE(run("append", { { "rid", file }, { "items", { shown } } }));
        ASSERT_TRUE(run("append", { { "rid", bar }, { "items", { file } } }));
        ASSERT_TRUE(run("set_as_window_menu", { { "rid", bar } }));
        // Counts the log entries that are exactly "set_menu". The one for the shell's bar reads
        // "set_menu(shell)" and is not included.
        auto const builds = [&] { return std::ranges::count(window.log, std::string("set_menu")); };
        // Taken after the bar is set, so the checks depend on what each edit adds and not on how
        // many builds the setup needed.
        auto const before = builds();

        ASSERT_TRUE(run("set_text", { { "rid", elsewhere }, { "text", "Still other" } }));
        // Puts the bar's item into a second menu as well. That changes the second menu and nothing
        // the bar shows.
        ASSERT_TRUE(run("append", { { "rid", context }, { "items", { elsewhere, shown } } }));
        EXPECT_EQ(builds(), before) << "nothing the bar shows changed";

        ASSERT_TRUE(run("set_text", { { "rid", shown }, { "text", "Open…" } }));
        // The item now sits in both menus, yet the edit costs one build, because only one of them
        // is the bar.
        EXPECT_EQ(builds(), before + 1);
        EXPECT_EQ(window.menu_bar->entries[0].children[0].text, "Open…");
        // The edit is made on the submenu, one level below the bar, and must still bring the bar
        // up to date.
        ASSERT_TRUE(run("remove_at", { { "rid", file }, { "position", 0 } }));
        EXPECT_EQ(builds(), before + 2);
        EXPECT_TRUE(window.menu_bar->entries[0].children.empty());
    }

} // namespace
} // namespace pavo::runtime::menu
