/*
 * Checks the shell's handling of a handover from a second launch against a fake app whose windows
 * keep a log. The handover is delivered on another thread and must only post a job; run_posted()
 * then runs it as the main thread would. The log marks failed requests, so each case shows both
 * the order of the requests and how each one ended.
 */
#include "shell/bring_main_window_forward.h"
#include "support/fake_app.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace pavo::shell {
namespace {

    using runtime::single_instance::Handover;
    using test::FakeApp;

    using Requests = std::vector<std::string>;

    TEST(BringMainWindowForward, MakesEachRequestOnTheMainThreadWhateverTheOthersDo)
    {
        // The fake window logs a failing request as "<name> failed", so the expected log differs
        // from case to case although the three requests and their order do not.
        struct Case {
            std::set<std::string> failing;
            Requests expected;
        };
        for (auto const& [failing, expected] : std::vector<Case> {
                 { {}, { "unminimize", "show", "set_focus" } },
                 { { "unminimize" }, { "unminimize failed", "show", "set_focus" } },
                 { { "show" }, { "unminimize", "show failed", "set_focus" } },
                 { { "unminimize", "show", "set_focus" }, { "unminimize failed", "show failed", "set_focus failed" } },
             }) {
            SCOPED_TRACE(::testing::PrintToString(failing));
            FakeApp app;
            auto& main = app.add_window("main");
            auto& other = app.add_window("other");
            main.failing = failing;

            // The listener calls from its own thread; nothing may touch the window there.
            std::thread([&] { bring_main_window_forward(app, Handover { "/home", { "pavo", "--ignored" } }); }).join();
            // The thread has been joined, so the log can be read without a race. An empty log
            // shows that the call itself made no request.
            EXPECT_TRUE(main.log.empty());

            // Exactly one job is posted for the whole handover, not one for each request.
            EXPECT_EQ(app.run_posted(), 1u);
            EXPECT_EQ(main.log, expected);
            EXPECT_TRUE(other.log.empty());
        }
    }

    // Without a window called "main" the job still runs and does nothing: the other window is not
    // used in its place, and an empty working directory and argument are accepted.
    TEST(BringMainWindowForward, DoesNothingWithoutAMainWindow)
    {
        FakeApp app;
        auto& other = app.add_window("secondary");
        bring_main_window_forward(app, Handover { "", { "" } });
        EXPECT_EQ(app.run_posted(), 1u);
        EXPECT_TRUE(other.log.empty());
    }

} // namespace
} // namespace pavo::shell
