/*
 * Sends notification commands to a `NotificationService` through the test support's command runner
 * and looks at what arrives at a fake platform. Each test gets its own app and service, the
 * product name set to "Pavo", and a click counter that the service's handler raises. Replies and
 * deliveries are checked apart, because a command answers the page without reporting whether the
 * notification could be shown. The list of shown notifications and the count of spawned tasks grow
 * over a test unless it clears them.
 */
#include "config/shell_context.h"
#include "runtime/services/notification/notification_service.h"
#include "support/run_command.h"

#include <gtest/gtest.h>

namespace pavo::runtime::notification {
namespace {

    // `app` is declared before `service`, so it is built first and destroyed last. The click
    // handler captures the fixture and compares addresses, which proves that the service hands on
    // the very app the command ran with and not a copy.
    struct NotificationServiceTest : testing::Test {
        NotificationServiceTest() { app.shell_context->config.product_name = "Pavo"; }

        test::FakeApp app;
        int clicks = 0;
        NotificationService service { [this](App& clicked_in) {
            EXPECT_EQ(&clicked_in, &app);
            ++clicks;
        } };

        std::vector<test::FakePlatform::Shown>& shown() { return app.fake_platform.notifications; }
    };

    TEST_F(NotificationServiceTest, WhatThePageSendsIsWhatTheDesktopShows)
    {
        struct Case {
            char const* options;
            char const* summary;
            char const* body;
            std::optional<std::string> sound;
        };
        // A missing title falls back to the product name, but an empty title was given and stays
        // empty. An empty sound name means no sound, the macOS default sound name becomes
        // "message-new-instant", and another name such as "bell" passes unchanged.
        for (auto const& c : std::vector<Case> {
                 { R"({"title": "Hi"})", "Hi", "", std::nullopt },
                 { R"({"title": "Hi", "body": "there", "sound": "NSUserNotificationDefaultSoundName"})", "Hi", "there",
                     "message-new-instant" },
                 { R"({"body": "no title"})", "Pavo", "no title", std::nullopt },
                 { R"({"title": "", "sound": ""})", "", "", std::nullopt },
                 { R"({"title": "Hi", "sound": "bell"})", "Hi", "", "bell" },
                 // Plain text, whatever it looks like; the backend escapes it where markup is read.
                 { R"({"title": "a\u0000b", "body": "<b>&amp;</b>"})", "ab", "<b>&amp;</b>", std::nullopt },
             }) {
            SCOPED_TRACE(c.options);
            // The list is emptied for each row so that exactly one entry can be expected.
            // `app.spawned` is not reset and adds up over the rows.
            shown().clear();
            auto const reply
                = test::run_command_text(service, app, "notify", std::string(R"({"options": )") + c.options + "}");
            ASSERT_TRUE(reply.has_value()) << reply.error().message;
            EXPECT_EQ(*reply, nullptr);
            ASSERT_EQ(shown().size(), 1u);
            auto const& n = shown()[0].notification;
            EXPECT_EQ(n.summary, c.summary);
            EXPECT_EQ(n.body, c.body);
            EXPECT_EQ(n.sound_name, c.sound);
            EXPECT_EQ(n.app_name, "Pavo");
            EXPECT_EQ(n.desktop_entry, "ai.pavo.desktop");
            EXPECT_EQ(n.app_icon, "ai.pavo.desktop");
        }
        // The total equals the number of rows in the table, so adding or removing a row means
        // changing this number.
        EXPECT_EQ(app.spawned, 6u) << "each notification goes out on a task of its own";
    }

    TEST_F(NotificationServiceTest, ABadCallFailsWithItsReasonAndShowsNothing)
    {
        struct Case {
            char const* payload;
            char const* error;
        };
        // A missing `options` and a null one give different errors. The last three rows repeat a
        // key at different depths: in the options, inside the nested schedule, and in the payload
        // itself.
        for (auto const& c : std::vector<Case> {
                 { R"({})", "command notify missing required key options" },
                 { R"({"options": null})",
                     "invalid args `options` for command `notify`: expected an object, found null" },
                 { R"({"options": {"title": "Hi", "silent": "yes"}})",
                     "invalid args `options` for command `notify`: `silent`: expected a boolean, found a string" },
                 { R"({"options": {"title": "Hi", "title": "Hi"}})",
                     "invalid args `options` for command `notify`: the field `title` is given more than once" },
                 { R"({"options": {"schedule": {"at": {"date": "2025-01-01T00:00:00Z", "date": "x"}}}})",
                     "invalid args `options` for command `notify`: the field `schedule.at.date` is given more than "
                     "once" },
                 { R"({"options": {}, "options": {}})",
                     "invalid args `options` for command `notify`: given more than once" },
             }) {
            SCOPED_TRACE(c.payload);
            // The payload goes in as text because a `nlohmann::json` object holds each key once.
            // Built as a value, the rows with a repeated key would lose the repetition before the
            // service saw it.
            auto const reply = test::run_command_text(service, app, "notify", c.payload);
            ASSERT_FALSE(reply.has_value());
            EXPECT_EQ(reply.error().message, c.error);
        }
        // Nothing is cleared in the loop, so these two checks cover all rows at once: a refused
        // call neither shows a notification nor starts a task.
        EXPECT_TRUE(shown().empty());
        EXPECT_EQ(app.spawned, 0u);
    }

    TEST_F(NotificationServiceTest, AFailedDeliveryIsDroppedAfterThePageHasItsAnswer)
    {
        app.fake_platform.notification_server = test::NotificationServer::Missing;
        auto const reply = test::run_command(service, app, "notify", { { "options", { { "title", "Hi" } } } });
        ASSERT_TRUE(reply.has_value()) << reply.error().message;
        EXPECT_EQ(*reply, nullptr);
        // The task was started, yet the reply above is still the plain success, so the missing
        // server is not reported to the page.
        EXPECT_EQ(app.spawned, 1u);
    }

    TEST_F(NotificationServiceTest, PermissionIsGrantedWithoutAsking)
    {
        EXPECT_EQ(test::run_command(service, app, "request_permission", {}).value(), "granted");
        EXPECT_EQ(test::run_command(service, app, "is_permission_granted", {}).value(), true);
    }

    TEST_F(NotificationServiceTest, AClickReachesTheShellWithTheApp)
    {
        ASSERT_TRUE(test::run_command(service, app, "notify", { { "options", nlohmann::json::object() } }));
        ASSERT_EQ(shown().size(), 1u);
        // The handler must be present before it is called below. Calling it twice shows that it is
        // not used up by the first click.
        ASSERT_TRUE(shown()[0].click);
        shown()[0].click();
        shown()[0].click();
        EXPECT_EQ(clicks, 2);

        // Without a click handler, the desktop is not told that one exists.
        NotificationService unclickable;
        // This service runs on the same app, so its notification is appended to the same list and
        // is found at index 1.
        ASSERT_TRUE(test::run_command(unclickable, app, "notify", { { "options", nlohmann::json::object() } }));
        ASSERT_EQ(shown().size(), 2u);
        EXPECT_FALSE(shown()[1].click);
    }

    TEST_F(NotificationServiceTest, TheShimGoesIntoTheMainFrameOnly)
    {
        auto const scripts = service.page_scripts();
        ASSERT_EQ(scripts.size(), 1u);
        EXPECT_EQ(scripts[0].frames, ScriptFrames::MainFrameOnly);
        // This only looks for a phrase in the script's source; the script is not run.
        EXPECT_NE(scripts[0].source.find("Readonly property"), std::string::npos);
    }

} // namespace
} // namespace pavo::runtime::notification
