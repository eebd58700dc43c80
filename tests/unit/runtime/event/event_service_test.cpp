/*
 * Drives an EventService through its page commands (listen, emit, emit_to, unlisten) and its
 * native entry points, using a fake app with one fake window. Listening returns an id. An emit
 * makes the service run a single script in the page that names the ids due to hear it, and the
 * fake window records that script, so the tests compare main.scripts with what dispatch_script
 * builds. Who hears an event depends on the listener's target, the emit's target and the document
 * the window shows at that moment. The last test needs no service: it maps native window events
 * straight to names and JSON payloads.
 */
#include "runtime/services/core/event/event_name.h"
#include "runtime/services/core/event/event_service.h"
#include "runtime/services/core/event/window_events.h"
#include "support/run_command.h"

#include <gtest/gtest.h>

namespace pavo::runtime::event {
namespace {

    // The test framework builds a new fixture for each test, so ids, listeners and recorded
    // scripts do not carry over. app must be declared before main, because main is a reference to
    // the window that app makes.
    struct EventServiceTest : ::testing::Test {
        test::FakeApp app;
        test::FakeWindow& main = app.add_window("main");
        EventService service;

        // Registers a listener by the same command a page uses and returns the id that emitted
        // scripts will carry. The handler number is always 7, so tests tell listeners apart by id
        // alone.
        std::uint32_t listen(std::string_view event, nlohmann::json target = { { "kind", "Any" } })
        {
            auto const reply = test::run_command(
                service, app, "listen", { { "event", event }, { "target", std::move(target) }, { "handler", 7 } });
            // ASSERT_TRUE works only in functions that return void, so a refusal is recorded here
            // as a failure and the helper returns 0, letting the test run on.
            EXPECT_TRUE(reply.has_value()) << reply.error().message;
            return reply ? reply->get<std::uint32_t>() : 0;
        }
    };

    TEST_F(EventServiceTest, APageHearsWhatItEmitsUntilItUnlistens)
    {
        // All three listeners are made in the main window's page. A target says whose events a
        // listener wants, not where it lives, so the one aimed at settings also shows up in
        // main.scripts.
        auto const any = listen("saved");
        auto const main_window = listen("saved", { { "kind", "Window" }, { "label", "main" } });
        auto const settings = listen("saved", { { "kind", "WebviewWindow" }, { "label", "settings" } });
        EXPECT_NE(any, main_window);

        // An emit without a target passes over no listener, whatever target it registered. The
        // page gets one script with all three ids in the order they were made, not one script per
        // listener.
        ASSERT_TRUE(test::run_command(service, app, "emit", { { "event", "saved" }, { "payload", { 1, "two" } } }));
        ASSERT_EQ(main.scripts.size(), 1u);
        EXPECT_EQ(main.scripts[0], dispatch_script("saved", { 1, "two" }, { any, main_window, settings }));

        // AnyLabel matches on the label alone: the Any listener and the one labelled settings hear
        // this, while the listener labelled main does not.
        ASSERT_TRUE(test::run_command(service, app, "emit_to",
            { { "target", { { "kind", "AnyLabel" }, { "label", "settings" } } }, { "event", "saved" } }));
        EXPECT_EQ(main.scripts.back(), dispatch_script("saved", nullptr, { any, settings }))
            << "no payload is null; the main window's own listener is not a listener of settings";

        // The Any listener must go first, or it would hear the next emit and hide what is tested.
        // Of the two left, one has the label main but the kind Window, the other the label
        // settings, so a Webview target named main matches neither and the script count stays at
        // 2.
        ASSERT_TRUE(test::run_command(service, app, "unlisten", { { "event", "saved" }, { "eventId", any } }));
        ASSERT_TRUE(test::run_command(service, app, "emit_to",
            { { "target", { { "kind", "Webview" }, { "label", "main" } } }, { "event", "saved" } }));
        EXPECT_EQ(main.scripts.size(), 2u) << "a web view target does not reach a window listener";

        ASSERT_TRUE(test::run_command(service, app, "emit", { { "event", "unheard" } }));
        EXPECT_EQ(main.scripts.size(), 2u) << "an event nobody listens for runs nothing in the page";
    }

    // Listeners belong to the document that made them: once the window shows
    // another, they hear nothing more, and the native side forgets them.
    TEST_F(EventServiceTest, ListenersOfADocumentThatHasGoneHearNothing)
    {
        listen("saved");
        // Only the document number changes here and on_page_committed is not called, so the emit
        // itself has to notice that the listener belongs to an older document.
        main.document = 1;
        ASSERT_TRUE(test::run_command(service, app, "emit", { { "event", "saved" } }));
        EXPECT_TRUE(main.scripts.empty()) << "the next document gets nothing of the last one's";
        EXPECT_TRUE(service.listeners().empty());

        // The service works on for the new document, and the script names the new id alone, so the
        // old listener has not come back.
        auto const now = listen("saved");
        ASSERT_TRUE(test::run_command(service, app, "emit", { { "event", "saved" } }));
        ASSERT_EQ(main.scripts.size(), 1u);
        EXPECT_EQ(main.scripts[0], dispatch_script("saved", nullptr, { now }));
    }

    TEST_F(EventServiceTest, APayloadJustWithinTheBoundIsHeard)
    {
        auto const id = listen("big");
        // The bound counts the payload's JSON text. A string of max_payload_bytes - 2 letters plus
        // its two quotes is exactly max_payload_bytes, so the bound itself is still allowed.
        std::string const fits(EventService::max_payload_bytes - 2, 'x');
        ASSERT_TRUE(test::run_command(service, app, "emit", { { "event", "big" }, { "payload", fits } }));
        ASSERT_EQ(main.scripts.size(), 1u);
        EXPECT_EQ(main.scripts[0], dispatch_script("big", fits, { id }));
    }

    // A reload costs nothing however many listeners the page held: they are
    // dropped when the next document shows, not one call at a time.
    TEST_F(EventServiceTest, ANewDocumentDropsEveryListenerOfTheOneBefore)
    {
        for (int i = 0; i < 100; ++i)
            listen("tick");
        // The document number changes before the service is told of the commit, so that by then
        // the 100 listeners belong to an earlier document than the one shown.
        main.document = 1;
        service.on_page_committed(app, main);
        EXPECT_TRUE(service.listeners().empty());
        // A count of 1, not 101, shows that the earlier listeners were removed and that the new
        // document can listen at once.
        listen("tick");
        EXPECT_EQ(service.listeners().size(), 1u);
    }

    // Each row has one thing wrong and is otherwise acceptable, so the text it expects can only
    // come from that fault. The name rule is tried on all four commands, since each of them takes
    // an event name.
    TEST_F(EventServiceTest, BadNamesAndArgumentsAreRefusedWithTheirTexts)
    {
        std::string const bad_name(invalid_event_name);
        struct Case {
            std::string_view command;
            nlohmann::json payload;
            std::string error;
        };
        // A valid target, so that rows using it fail for another reason.
        nlohmann::json const any = { { "kind", "Any" } };
        // Its JSON text is the two quotes over the bound.
        std::string const too_big(EventService::max_payload_bytes - 1, 'x');
        // With max_payload_bytes - 1 letters and two quotes, the JSON text of too_big is
        // max_payload_bytes + 1, one byte past the size that the test above accepts.
        for (auto const& c :
            std::vector<Case> {
                { "emit", { { "event", "x" }, { "payload", too_big } }, payload_too_large() },
                { "emit_to", { { "target", any }, { "event", "x" }, { "payload", { too_big } } }, payload_too_large() },
                { "listen", { { "event", "two words" }, { "target", any }, { "handler", 1 } }, bad_name },
                { "listen", { { "event", "file.saved" }, { "target", any }, { "handler", 1 } }, bad_name },
                { "emit", { { "event", "a b" } }, bad_name },
                { "emit", { { "event", "" } }, bad_name },
                { "emit_to", { { "target", any }, { "event", "x.y" } }, bad_name },
                { "unlisten", { { "event", "x y" }, { "eventId", 1 } }, bad_name },
                { "emit", { { "payload", 1 } }, "command emit missing required key event" },
                { "listen", { { "event", "x" }, { "target", any } }, "command listen missing required key handler" },
                { "listen", { { "event", "x" }, { "handler", 1 } }, "command listen missing required key target" },
                { "unlisten", { { "event", "x" } }, "command unlisten missing required key eventId" },
                { "emit_to", { { "event", "x" } }, "command emit_to missing required key target" },
                { "listen", { { "event", "x" }, { "target", "main" }, { "handler", 1 } },
                    "invalid args `target` for command `listen`: expected an object with a `kind`, found a string" },
                { "emit", { { "event", 3 } },
                    "invalid args `event` for command `emit`: expected a string, found the integer 3" },
            }) {
            SCOPED_TRACE(c.payload.dump());
            auto const reply = test::run_command(service, app, c.command, c.payload);
            // This must hold before error() is read, because a successful reply has no error to
            // show.
            ASSERT_FALSE(reply.has_value());
            EXPECT_EQ(reply.error().message, c.error);
        }
        // A refused command leaves nothing behind: no listener is registered by a failed listen
        // and no script runs for a failed emit.
        EXPECT_TRUE(service.listeners().empty());
        EXPECT_TRUE(main.scripts.empty());
    }

    TEST_F(EventServiceTest, WindowEventsReachTheWindowsOwnPageUnderTheReservedPrefix)
    {
        // Both listeners are in the same page and want the same event. Only the target label
        // differs, so the script below must carry the first id and not the second.
        auto const resize = listen("pavo://resize", { { "kind", "Window" }, { "label", "main" } });
        auto const elsewhere = listen("pavo://resize", { { "kind", "Window" }, { "label", "settings" } });
        (void)elsewhere;
        // The page hears the web view's size, not the client area with the menu bar.
        service.on_window_event(app, main, WindowResized { { 1600, 925 }, { 1600, 900 } });
        ASSERT_EQ(main.scripts.size(), 1u);
        EXPECT_EQ(
            main.scripts[0], dispatch_script("pavo://resize", { { "width", 1600 }, { "height", 900 } }, { resize }));

        // A page whose window is gone is skipped, not an error.
        app.windows.erase("main");
        service.on_window_event(app, main, WindowDestroyed {});
        // The emit command accepts a name with the reserved prefix, and it succeeds even with no
        // window left in app.windows to run a script.
        ASSERT_TRUE(test::run_command(service, app, "emit", { { "event", "pavo://resize" } }));
    }

    // window_event_message depends on nothing but the event, so no fixture is needed. One type can
    // yield two names, as focus and blur do, or one name with two payloads, as the themes do.
    // Events that carry no data give a null payload.
    TEST(WindowEvents, NamesAndPayloads)
    {
        struct Case {
            WindowEvent event;
            std::string_view name;
            nlohmann::json payload;
        };
        // Shared by the move and drag rows. The negative y checks that coordinates keep their sign
        // on the way to JSON.
        nlohmann::json const at = { { "x", 10 }, { "y", -4 } };
        for (auto const& c : std::vector<Case> {
                 { WindowMoved { { 10, -4 } }, "pavo://move", at },
                 { WindowResized { { 800, 625 }, { 800, 600 } }, "pavo://resize",
                     { { "width", 800 }, { "height", 600 } } },
                 { WindowCloseRequested {}, "pavo://close-requested", nullptr },
                 { WindowDestroyed {}, "pavo://destroyed", nullptr },
                 { WindowFocusChanged { FocusState::Focused }, "pavo://focus", nullptr },
                 { WindowFocusChanged { FocusState::Unfocused }, "pavo://blur", nullptr },
                 { WindowScaleChanged { 2.0, { 2560, 1770 }, { 2560, 1720 } }, "pavo://scale-change",
                     { { "scaleFactor", 2.0 }, { "size", { { "width", 2560 }, { "height", 1720 } } } } },
                 { WindowThemeChanged { Theme::Dark }, "pavo://theme-changed", "dark" },
                 { WindowThemeChanged { Theme::Light }, "pavo://theme-changed", "light" },
                 { FileDragEntered { { "/home/a/b c.txt", "/tmp" }, { 10, -4 } }, "pavo://drag-enter",
                     { { "paths", { "/home/a/b c.txt", "/tmp" } }, { "position", at } } },
                 { FileDragMoved { { 10, -4 } }, "pavo://drag-over", { { "position", at } } },
                 { FileDropped { { "/tmp/x" }, { 10, -4 } }, "pavo://drag-drop",
                     { { "paths", { "/tmp/x" } }, { "position", at } } },
                 { FileDragLeft {}, "pavo://drag-leave", nullptr },
             }) {
            SCOPED_TRACE(c.name);
            auto const message = window_event_message(c.event);
            EXPECT_EQ(message.event, c.name);
            // The name must also pass the check that listen applies, or a page could never
            // register for this event.
            EXPECT_TRUE(is_valid_event_name(message.event)) << "a page can listen for it";
            EXPECT_EQ(message.payload, c.payload);
        }
    }

} // namespace
} // namespace pavo::runtime::event
