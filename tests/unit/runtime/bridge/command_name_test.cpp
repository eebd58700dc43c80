/*
 * Feeds full command names to parse_command_name and checks which kind of command comes back in
 * the variant: a service command split at the bar, or an app command that keeps the whole text.
 * Incomplete names are still parsed, with empty parts, and are not reported as errors.
 */
#include "runtime/bridge/command_name.h"

#include <gtest/gtest.h>

namespace pavo::runtime::bridge {
namespace {

    TEST(CommandName, SplitsServiceAndCommandAsThePageNamesThem)
    {
        struct Case {
            std::string_view full;
            bool is_service;
            // Holds the expected service for a service command and the whole unsplit name for an
            // app command.
            std::string_view service_or_name;
            std::string_view command;
        };
        for (auto const& c : {
                 Case { "plugin:notification|notify", true, "notification", "notify" },
                 Case { "plugin:window-state|save_window_state", true, "window-state", "save_window_state" },
                 // Anything after a second bar is ignored.
                 Case { "plugin:app|name|extra|more", true, "app", "name" },
                 // No bar: the command is empty.
                 Case { "plugin:tray", true, "tray", "" },
                 Case { "plugin:|x", true, "", "x" },
                 Case { "plugin:", true, "", "" },
                 // Only the exact lower-case prefix makes a service command.
                 Case { "Plugin:app|name", false, "Plugin:app|name", "" },
                 Case { "hello", false, "hello", "" },
                 Case { "", false, "", "" },
             }) {
            SCOPED_TRACE(c.full);
            auto const name = parse_command_name(c.full);
            // For app rows the command column is not compared, since that alternative is checked
            // by its name alone.
            if (c.is_service) {
                // get_if returns null when the variant holds the other kind, so the ASSERT must
                // come before the pointer is used.
                auto const* service = std::get_if<ServiceCommand>(&name);
                ASSERT_NE(service, nullptr);
                EXPECT_EQ(service->service, c.service_or_name);
                EXPECT_EQ(service->command, c.command);
            } else {
                auto const* app = std::get_if<AppCommand>(&name);
                ASSERT_NE(app, nullptr);
                EXPECT_EQ(app->name, c.service_or_name);
            }
        }
    }

} // namespace
} // namespace pavo::runtime::bridge
