/*
 * Sends commands with JSON payloads to a WebviewService through test::run_command and compares the
 * JSON result or the error text. The windows come from a FakeApp and are set up before the
 * commands run; a window's log shows which requests reached it. One test covers the answers, the
 * other the refusals.
 */
#include "runtime/services/core/webview/webview_service.h"
#include "support/run_command.h"

#include <gtest/gtest.h>

namespace pavo::runtime::webview {
namespace {

    using nlohmann::json;

    TEST(WebviewService, EachWindowHasOneWebViewOfItsLabel)
    {
        test::FakeApp app;
        app.add_window("main");
        auto& other = app.add_window("other");
        // Differs from main's area in both position and size, so an answer taken from the wrong
        // window fails the comparison. main keeps the fake's defaults.
        other.webview = { { 0, 30 }, { 800, 570 } };
        WebviewService service;
        struct Case {
            std::string_view command;
            json payload;
            json result;
        };
        // For position and size, a payload without a label means the main window.
        for (auto const& c : std::vector<Case> {
                 { "get_all_webviews", json::object(),
                     json::array({ { { "label", "main" }, { "windowLabel", "main" } },
                         { { "label", "other" }, { "windowLabel", "other" } } }) },
                 // Below the main window's menu bar.
                 { "webview_position", json::object(), { { "x", 0 }, { "y", 24 } } },
                 { "webview_size", json::object(), { { "width", 1280 }, { "height", 836 } } },
                 { "webview_position", { { "label", "other" } }, { { "x", 0 }, { "y", 30 } } },
                 { "webview_size", { { "label", "other" } }, { { "width", 800 }, { "height", 570 } } },
                 { "internal_toggle_devtools", { { "label", "other" } }, nullptr },
             }) {
            SCOPED_TRACE(c.command);
            auto const reply = test::run_command(service, app, c.command, c.payload);
            // This leaves the whole test on a refusal, because *reply may only be read when there
            // is a value.
            ASSERT_TRUE(reply.has_value()) << reply.error().message;
            EXPECT_EQ(*reply, c.result);
        }
        // Only the toggle is logged; the size and position queries on the same window leave no
        // entry.
        EXPECT_EQ(other.log, std::vector<std::string> { "toggle_devtools" });
    }

    TEST(WebviewService, RefusalsSayWhatWentWrong)
    {
        test::FakeApp app;
        // Makes the size query fail for a window that is found, so that the lookup error and the
        // window's own error can be told apart.
        app.add_window("main").failing = { "webview_bounds" };
        WebviewService service;
        struct Case {
            std::string_view command;
            json payload;
            std::string error;
        };
        for (auto const& c : std::vector<Case> {
                 { "webview_size", { { "label", "devtools" } }, "webview not found" },
                 { "internal_toggle_devtools", { { "label", "devtools" } }, "webview not found" },
                 { "webview_position", { { "label", true } },
                     "invalid args `label` for command `webview_position`: expected a string, found a boolean" },
                 { "webview_size", json::object(), "webview_bounds failed" },
                 { "set_webview_zoom", { { "value", 2 } }, "set_webview_zoom is not offered to pages by this shell" },
             }) {
            SCOPED_TRACE(c.command);
            auto const reply = test::run_command(service, app, c.command, c.payload);
            ASSERT_FALSE(reply.has_value()) << reply->dump();
            EXPECT_EQ(reply.error().message, c.error);
        }
    }

} // namespace
} // namespace pavo::runtime::webview
