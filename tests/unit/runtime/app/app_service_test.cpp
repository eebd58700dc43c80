#include "config/build_shell_context.h"
#include "runtime/services/core/app/app_service.h"
#include "support/run_command.h"

#include <gtest/gtest.h>

namespace pavo::runtime::app {
namespace {

    TEST(AppService, AnswersFromTheConfigurationRecordAndTheBuild)
    {
        test::FakeApp app;
        app.shell_context = std::make_shared<config::ShellContext>(config::build_shell_context());
        AppService service;
        struct Case {
            std::string_view command;
            nlohmann::json payload;
            nlohmann::json result;
        };
        for (auto const& c : std::vector<Case> {
                 { "name", {}, "Pavo" },
                 { "version", {}, "0.1.0" },
                 { "identifier", {}, "ai.pavo.desktop" },
                 { "shell_version", {}, "0.1.0" },
                 { "bundle_type", {}, nullptr }, // the unit tests run from the build tree
                 { "supports_multiple_windows", {}, true },
                 { "register_listener", { { "event", "reopen" }, { "handler", "__CHANNEL__:7" } }, nullptr },
                 { "remove_listener", { { "event", "reopen" }, { "channelId", 7 } }, nullptr },
             }) {
            SCOPED_TRACE(c.command);
            auto const reply = test::run_command(service, app, c.command, c.payload);
            ASSERT_TRUE(reply.has_value()) << reply.error().message;
            EXPECT_EQ(*reply, c.result);
        }
    }

    TEST(AppService, ListenersNeedTheirArgumentsAndRefusedCommandsSayWhy)
    {
        test::FakeApp app;
        AppService service;
        struct Case {
            std::string_view command;
            nlohmann::json payload;
            std::string error;
        };
        for (auto const& c :
            std::vector<Case> {
                { "register_listener", { { "handler", 1 } }, "command register_listener missing required key event" },
                { "register_listener", { { "event", "x" } }, "command register_listener missing required key handler" },
                { "register_listener", { { "event", "x" }, { "handler", 1 } },
                    "invalid args `handler` for command `register_listener`: expected a channel, found the integer 1" },
                { "remove_listener", { { "event", "x" }, { "channelId", -1 } },
                    "invalid args `channelId` for command `remove_listener`: expected an integer from 0 to "
                    "4294967295, found the integer -1" },
                { "app_hide", {}, "app_hide is not supported on this platform" },
            }) {
            SCOPED_TRACE(c.command);
            auto const reply = test::run_command(service, app, c.command, c.payload);
            ASSERT_FALSE(reply.has_value());
            EXPECT_EQ(reply.error().message, c.error);
        }
    }

} // namespace
} // namespace pavo::runtime::app
