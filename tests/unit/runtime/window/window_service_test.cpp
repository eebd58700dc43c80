/*
 * Runs window commands with JSON payloads against fake windows and compares the JSON reply, the
 * error text and the window's log. The queries are a parameterised table in which each row gets
 * its own pair of windows. Separate tests cover finding a monitor by point, toggling maximise and
 * refusals, where the log also proves what was not asked of the window.
 */
#include "runtime/services/core/window/window_service.h"
#include "support/run_command.h"

#include <gtest/gtest.h>

namespace pavo::runtime::window {
namespace {

    using nlohmann::json;

    struct Case {
        std::string_view command;
        json payload;
        json result;
    };

    // GoogleTest finds this overload by the argument's type and uses it to describe a row in its
    // output. Without it a failing row would be shown as raw bytes.
    void PrintTo(Case const& c, std::ostream* out)
    {
        *out << c.command << " " << c.payload.dump();
    }

    // Two windows that answer differently, so that a command reading the
    // wrong one shows.
    struct TwoWindows {
        // app must stay ahead of the two references: members are initialised in declaration order,
        // and the references are bound by calls on it.
        test::FakeApp app;
        test::FakeWindow& main = app.add_window("main");
        test::FakeWindow& other = app.add_window("other");
        WindowService service;

        // Values not set here stay at the fake's defaults, and the table relies on those too, as
        // for main's title "Pavo" and the scale 1.0 of other.
        TwoWindows()
        {
            main.maximized = true;
            main.focused = true;
            main.scale = 2.0;
            main.always_on_top = true;
            other.title_text = "Other";
            other.decorated = false;
            other.webview = { { 0, 48 }, { 640, 432 } };
            // The web view's place on screen is a field of its own, apart from its place in the
            // window above: inner_position is expected to give 500, 548 and not 0, 48.
            other.webview_on_screen = { 500, 548 };
            other.desktop_theme = Theme::Dark;
            // With no current monitor, current_monitor must answer null and still succeed.
            other.current = std::nullopt;
        }
    };

    // The expected JSON for the fake's default monitor. Its work area is 30 pixels shorter than
    // its size, 1050 against 1080, so a mix-up of the two shows.
    json const screen = { { "name", "screen" }, { "size", { { "width", 1920 }, { "height", 1080 } } },
        { "position", { { "x", 0 }, { "y", 0 } } },
        { "workArea",
            { { "position", { { "x", 0 }, { "y", 0 } } }, { "size", { { "width", 1920 }, { "height", 1050 } } } } },
        { "scaleFactor", 1.0 } };

    class Answers : public testing::TestWithParam<Case> { };

    TEST_P(Answers, FromTheLabelledWindow)
    {
        TwoWindows fixture;
        auto const reply = test::run_command(fixture.service, fixture.app, GetParam().command, GetParam().payload);
        ASSERT_TRUE(reply.has_value()) << reply.error().message;
        EXPECT_EQ(*reply, GetParam().result);
    }

    json const other = { { "label", "other" } };

    INSTANTIATE_TEST_SUITE_P(Queries, Answers,
        testing::Values(
            // No label is the main window; a null one too.
            Case { "title", json::object(), "Pavo" }, Case { "title", { { "label", nullptr } }, "Pavo" },
            Case { "title", other, "Other" },
            // The inner area is the web view's, not the client area with the menu bar.
            Case { "inner_size", json::object(), { { "width", 1280 }, { "height", 836 } } },
            Case { "inner_size", other, { { "width", 640 }, { "height", 432 } } },
            Case { "inner_position", other, { { "x", 500 }, { "y", 548 } } },
            Case { "outer_size", json::object(), { { "width", 1282 }, { "height", 898 } } },
            Case { "outer_position", json::object(), { { "x", 40 }, { "y", 30 } } },
            Case { "scale_factor", json::object(), 2.0 }, Case { "scale_factor", other, 1.0 },
            Case { "is_maximized", json::object(), true }, Case { "is_maximized", other, false },
            Case { "is_focused", json::object(), true }, Case { "is_decorated", other, false },
            Case { "is_always_on_top", json::object(), true }, Case { "is_fullscreen", json::object(), false },
            Case { "is_minimized", json::object(), false }, Case { "is_resizable", json::object(), true },
            Case { "is_maximizable", json::object(), true }, Case { "is_minimizable", json::object(), true },
            Case { "is_closable", json::object(), true }, Case { "is_visible", json::object(), false },
            Case { "is_enabled", json::object(), true }, Case { "theme", json::object(), "light" },
            Case { "theme", other, "dark" }, Case { "current_monitor", json::object(), screen },
            Case { "current_monitor", other, nullptr }, Case { "primary_monitor", json::object(), screen },
            Case { "available_monitors", json::object(), json::array({ screen }) },
            Case { "cursor_position", json::object(), { { "x", 300 }, { "y", 200 } } },
            Case { "get_all_windows", json::object(), json::array({ "main", "other" }) }));

    TEST(WindowService, MonitorFromPointFindsTheMonitorThatHoldsIt)
    {
        test::FakeApp app;
        auto& window = app.add_window("main");
        // Side by side, the right one at twice the scale and with no name.
        window.monitors = { Monitor { "left", { 0, 0 }, { 1920, 1080 }, 1.0, { { 0, 0 }, { 1920, 1080 } } },
            Monitor { "", { 1920, -200 }, { 2560, 1440 }, 2.0, { { 1920, -200 }, { 2560, 1400 } } } };
        WindowService service;
        struct Point {
            json payload;
            // A found monitor without a name is reported with a null name, so null cannot also
            // mean that no monitor was found; hence false.
            json name; // the monitor's name, or false for none
        };
        // Each monitor holds its left and top edges but not its right and bottom ones. The left
        // one spans x from 0 up to 1920 and y from 0 up to 1080; the right one spans x from 1920
        // up to 4480 and y from -200 up to 1240. So 1919.9 is still on the left one, 1920 is on
        // the right one, and (100, 1080) is on neither. At -0.5 nothing is found, which rules out
        // cutting the fraction off before comparing.
        for (auto const& p : std::vector<Point> {
                 { { { "x", 0 }, { "y", 0 } }, "left" },
                 { { { "x", 1919.9 }, { "y", 1079 } }, "left" },
                 // The right and bottom edges belong to the next pixel over.
                 { { { "x", 1920 }, { "y", 0 } }, nullptr },
                 { { { "x", 100 }, { "y", 1080 } }, false },
                 { { { "x", 2000 }, { "y", -200 } }, nullptr },
                 { { { "x", -0.5 }, { "y", 10 } }, false },
                 { { { "x", 1e300 }, { "y", -1e300 } }, false },
             }) {
            SCOPED_TRACE(p.payload.dump());
            auto const reply = test::run_command(service, app, "monitor_from_point", p.payload);
            ASSERT_TRUE(reply.has_value()) << reply.error().message;
            // JSON null does not equal false, so a nameless monitor takes the else branch and has
            // its "name" checked; only false expects a null reply.
            if (p.name == false)
                EXPECT_EQ(*reply, nullptr);
            else
                EXPECT_EQ(reply->at("name"), p.name);
        }
    }

    TEST(WindowService, InternalToggleMaximizeTogglesOnlyAResizableWindow)
    {
        struct Toggle {
            bool resizable;
            bool maximized;
            std::vector<std::string> requests;
        };
        // The current state picks the request. A window that cannot be resized gets none in either
        // state, yet the command still succeeds with null.
        for (auto const& t : std::vector<Toggle> {
                 { true, false, { "maximize" } },
                 { true, true, { "unmaximize" } },
                 { false, false, {} },
                 { false, true, {} },
             }) {
            SCOPED_TRACE(testing::Message() << "resizable " << t.resizable << ", maximized " << t.maximized);
            // A new app for each row keeps the log down to that row's requests.
            test::FakeApp app;
            auto& window = app.add_window("main");
            window.resizable = t.resizable;
            window.maximized = t.maximized;
            WindowService service;
            auto const reply = test::run_command(service, app, "internal_toggle_maximize", json::object());
            ASSERT_TRUE(reply.has_value()) << reply.error().message;
            EXPECT_EQ(*reply, nullptr);
            EXPECT_EQ(window.log, t.requests);
        }
    }

    TEST(WindowService, RefusalsSayWhatWentWrong)
    {
        struct Refusal {
            std::string_view command;
            json payload;
            std::string error;
        };
        test::FakeApp app;
        auto& window = app.add_window("main");
        window.failing = { "is_visible", "webview_bounds", "maximize" };
        WindowService service;
        // Some rows show the order of the checks: is_visible is set to fail, yet with the label
        // "Main" the lookup error comes first. That row also shows that upper and lower case
        // differ in labels.
        for (auto const& r : std::vector<Refusal> {
                 { "title", { { "label", "settings" } }, "window not found" },
                 { "is_visible", { { "label", "Main" } }, "window not found" },
                 { "title", { { "label", 1 } },
                     "invalid args `label` for command `title`: expected a string, found the integer 1" },
                 { "monitor_from_point", { { "x", 1 } }, "command monitor_from_point missing required key y" },
                 { "monitor_from_point", { { "x", "1" }, { "y", 1 } },
                     "invalid args `x` for command `monitor_from_point`: expected a number, found a string" },
                 { "monitor_from_point", { { "label", "gone" }, { "x", 1 }, { "y", 1 } }, "window not found" },
                 // A failing window's own error reaches the page.
                 { "is_visible", json::object(), "is_visible failed" },
                 { "inner_size", json::object(), "webview_bounds failed" },
                 { "internal_toggle_maximize", json::object(), "maximize failed" },
                 { "activity_name", json::object(), "activity_name is not supported on this platform" },
                 { "scene_identifier", json::object(), "scene_identifier is not supported on this platform" },
                 { "set_title", { { "value", "x" } }, "set_title is not offered to pages by this shell" },
                 { "close", json::object(), "close is not offered to pages by this shell" },
             }) {
            SCOPED_TRACE(r.command);
            auto const reply = test::run_command(service, app, r.command, r.payload);
            ASSERT_FALSE(reply.has_value()) << reply->dump();
            EXPECT_EQ(reply.error().message, r.error);
        }
        // Nothing the page asked for changed the window, apart from the failed maximise.
        EXPECT_EQ(window.log, std::vector<std::string> { "maximize failed" });
    }

} // namespace
} // namespace pavo::runtime::window
