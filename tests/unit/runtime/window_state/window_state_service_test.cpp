/*
 * Takes WindowStateService through its life with a fake app and a real file in a temporary folder.
 * Setup loads the file, on_window_ready restores a window, window events update the cached state,
 * and on_exit or save_window_state writes it back. The configuration folder must be set before
 * setup, and a window must be listed in app.windows under its label before page commands can reach
 * it. The command test enters through the command table, with JSON arguments and replies.
 */
#include "config/shell_context.h"
#include "runtime/services/window_state/state_file.h"
#include "runtime/services/window_state/window_state_service.h"
#include "runtime/window_builder.h"
#include "support/fake_app.h"
#include "support/fake_window.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace pavo::runtime::window_state {
namespace {

    using test::FakeWindow;
    using test::read_file;
    using test::TempDir;
    using test::write_file;

    using test::FakeApp;

    // One full session, from the saved file to the rewritten one. The file is compared as text
    // with format_state_file's output, so this checks the states that were saved and not the
    // format itself.
    TEST(WindowStateService, LoadsRestoresFollowsAndSavesTheStateFile)
    {
        TempDir home;
        FakeApp app;
        app.fake_platform.config_home = home.path();
        auto const file = home.path() / "ai.pavo.desktop" / ".window-state.json";
        std::filesystem::create_directories(file.parent_path());
        WindowState saved;
        saved.width = 1000;
        saved.height = 700;
        saved.x = 100;
        saved.y = 80;
        write_file(file, format_state_file({ { "main", saved } }));

        WindowStateService service;
        ASSERT_TRUE(service.setup(app));
        EXPECT_EQ(app.fake_platform.asked_for, "ai.pavo.desktop");
        EXPECT_EQ(service.state_file_path(), file);

        FakeWindow window;
        app.windows["main"] = &window;
        service.on_window_ready(app, window);
        EXPECT_EQ(window.log,
            (std::vector<std::string> {
                "decorations(shown)", "position(100,80)", "size(1000x700)", "fullscreen(off)", "show", "set_focus" }));

        // The toolkit reports the restored geometry, then the user moves and resizes.
        window.position = { 100, 80 };
        window.size = { 1000, 700 };
        // Reports the restored place first. Without it the service would still be waiting for its
        // own restore to arrive and could drop the user's move that follows.
        service.on_window_event(app, window, WindowMoved { window.position });
        window.position = { 200, 150 };
        service.on_window_event(app, window, WindowMoved { { 200, 150 } });
        window.size = { 1100, 720 };
        // The event carries two sizes, and the first one is recorded: the saved height is 720, not
        // 695.
        service.on_window_event(app, window, WindowResized { { 1100, 720 }, { 1100, 695 } });
        window.size = { 0, 0 }; // gone by the close request
        window.position = { 200, 150 };
        window.visible = true;
        service.on_window_event(app, window, WindowCloseRequested {});
        // With no live window to ask, the save at exit has to rely on what the events recorded.
        // The zero size seen at the close request must not have replaced 1100x720 by then.
        app.windows.clear();
        service.on_exit(app);

        WindowState expected = saved;
        expected.width = 1100;
        expected.height = 720;
        expected.x = 200;
        expected.y = 150;
        // The single user move shifted the restored place (100,80) into the previous pair.
        expected.prev_x = 100;
        expected.prev_y = 80;
        EXPECT_EQ(read_file(file), format_state_file({ { "main", expected } }));
    }

    TEST(WindowStateService, AnInvalidFileStartsEmptyAndIsReplacedAtExit)
    {
        TempDir home;
        FakeApp app;
        app.fake_platform.config_home = home.path();
        auto const file = home.path() / "ai.pavo.desktop" / ".window-state.json";
        std::filesystem::create_directories(file.parent_path());
        // This is valid JSON, but the entry lacks the other fields. The file is rejected as a
        // whole, width 1000 included, and setup still succeeds.
        write_file(file, R"({"main": {"width": 1000}})");

        WindowStateService service;
        ASSERT_TRUE(service.setup(app));
        FakeWindow window;
        app.windows["main"] = &window;
        service.on_window_ready(app, window);
        EXPECT_EQ(window.log, (std::vector<std::string> { "show", "set_focus" })) << "built-in size and place";
        window.visible = true;
        service.on_exit(app);

        auto const written = parse_state_file(read_file(file));
        ASSERT_TRUE(written);
        // The width comes from the live window at exit. A 1000 here would mean that part of the
        // rejected file had been kept.
        EXPECT_EQ(written->at("main").width, 1280U);
    }

    TEST(WindowStateService, PageCommands)
    {
        TempDir home;
        FakeApp app;
        app.fake_platform.config_home = home.path();
        WindowStateService service;
        ASSERT_TRUE(service.setup(app));
        EXPECT_EQ(service.filename(), ".window-state.json");

        // 63 sets the six lowest bits, one for each aspect. The label is looked up among the app's
        // windows, and an unknown one gives an error that names it.
        auto const missing = service.restore_state(app, "settings", 63);
        ASSERT_FALSE(missing);
        EXPECT_EQ(missing.error().message, "Couldn't find window with label: settings");

        FakeWindow window;
        app.windows["main"] = &window;
        service.on_window_ready(app, window);
        window.log.clear();
        // Nothing was saved, so on_window_ready recorded the window and requested no geometry.
        // There is no restore to wait for, and this resize is cached at once.
        service.on_window_event(app, window, WindowResized { { 999, 666 }, { 999, 641 } });
        // Only the size is asked for; bits beyond the six aspects are ignored.
        ASSERT_TRUE(service.restore_state(app, "main", 1 | 64 | 128));
        EXPECT_EQ(window.log, (std::vector<std::string> { "size(999x666)" }));

        window.size = { 1024, 768 };
        // No event announced 1024x768. Saving reads the requested aspects from the live window
        // first, so the file gets 1024 and not the cached 999.
        ASSERT_TRUE(service.save_window_state(app, 1));
        auto const written = parse_state_file(read_file(home.path() / "ai.pavo.desktop" / ".window-state.json"));
        ASSERT_TRUE(written);
        EXPECT_EQ(written->at("main").width, 1024U);

        // If a live window cannot be read, the command reports the error to the page.
        window.failing = { "inner_size" };
        EXPECT_FALSE(service.save_window_state(app, 1));
    }

    TEST(WindowStateService, TheCommandTableDecodesArgumentsAndCallsThrough)
    {
        TempDir home;
        FakeApp app;
        app.fake_platform.config_home = home.path();
        WindowStateService service;
        ASSERT_TRUE(service.setup(app));
        auto& window = app.add_window("main");
        service.on_window_ready(app, window);
        window.log.clear();

        struct Case {
            std::string_view command;
            nlohmann::json payload;
            // Holds either the JSON reply or the expected error. Commands with nothing to return
            // answer with a JSON null.
            Result<nlohmann::json> reply;
        };
        // The cases share one service and one window, so their effects add up: the log and the
        // file are checked after the loop.
        for (auto const& c : std::vector<Case> {
                 { "filename", {}, ".window-state.json" },
                 { "restore_state", { { "label", "main" }, { "flags", 1 } }, nullptr },
                 { "restore_state", { { "label", "settings" }, { "flags", 63 } },
                     fail("Couldn't find window with label: settings") },
                 { "restore_state", { { "flags", 63 } }, fail("command restore_state missing required key label") },
                 { "save_window_state", { { "flags", "all" } },
                     fail("invalid args `flags` for command `save_window_state`: expected an integer from 0 to "
                          "4294967295, found a string") },
                 { "save_window_state", { { "flags", 63 } }, nullptr },
             }) {
            SCOPED_TRACE(c.command);
            auto const reply = test::run_command(service, app, c.command, c.payload);
            // This must stop the test on a mismatch, because the lines below read the value or the
            // error of both results and need the two to be of the same kind.
            ASSERT_EQ(reply.has_value(), c.reply.has_value()) << (reply ? reply->dump() : reply.error().message);
            if (reply)
                EXPECT_EQ(*reply, *c.reply);
            else
                EXPECT_EQ(reply.error().message, c.reply.error().message);
        }
        // The size was recorded from the window in on_window_ready. The three rejected
        // restore_state calls must not have touched the window.
        EXPECT_EQ(window.log, std::vector<std::string> { "size(1280x860)" }) << "the one restore that was asked for";
        EXPECT_TRUE(std::filesystem::exists(home.path() / "ai.pavo.desktop" / ".window-state.json"));
    }

    // No config_home is set, so there is no path for the state file. Windows must still be shown,
    // and on_exit has to return quietly, while an explicit save reports failure because its caller
    // expects a file.
    TEST(WindowStateService, WithoutAConfigurationFolderNothingIsReadOrWritten)
    {
        FakeApp app;
        WindowStateService service;
        ASSERT_TRUE(service.setup(app)) << "a missing home never stops start-up";
        EXPECT_FALSE(service.state_file_path());
        FakeWindow window;
        app.windows["main"] = &window;
        service.on_window_ready(app, window);
        EXPECT_EQ(window.log, (std::vector<std::string> { "show", "set_focus" }));
        service.on_exit(app);
        EXPECT_FALSE(service.save_window_state(app, 63));
    }

} // namespace
} // namespace pavo::runtime::window_state
