/*
 * Checks that a handover from a second launch brings the window labelled "main" forward, using a
 * recording app in place of a real one. The call only posts work; run_posted() then plays the main
 * thread and carries it out, so the assertions come in two halves around it.
 */
#include "services/bring_main_window_forward.h"
#include "support/recording_app.h"

#include <gtest/gtest.h>

#include <thread>

namespace pavo::services {
namespace {

    using pavo::test::RecordingApp;
    using runtime::single_instance::Handover;

    using Requests = std::vector<std::string>;

    TEST(BringMainWindowForward, MakesEachRequestOnTheMainThreadWhateverTheOthersDo)
    {
        struct Case {
            // Requests the window is told to fail. The recorder lists a request even when it
            // fails, so one expected list serves all four cases.
            Requests failing;
        };
        for (auto const& [failing] : std::vector<Case> {
                 { {} },
                 { { "unminimize" } },
                 { { "show" } },
                 { { "unminimize", "show", "set_focus" } },
             }) {
            SCOPED_TRACE(testing::PrintToString(failing));
            RecordingApp app;
            auto& main = app.add_window("main");
            auto& other = app.add_window("other");
            main.failing = failing;

            // The listener calls from its own thread; nothing may touch the window there.
            std::thread([&] { bring_main_window_forward(app, Handover { "/home", { "pavo", "--ignored" } }); }).join();
            EXPECT_TRUE(main.requests.empty());

            // One posted job carries all three requests; a failure in one must not keep the later
            // ones from being made.
            EXPECT_EQ(app.run_posted(), 1u);
            EXPECT_EQ(main.requests, (Requests { "unminimize", "show", "set_focus" }));
            EXPECT_TRUE(other.requests.empty());
        }
    }

    TEST(BringMainWindowForward, DoesNothingWithoutAMainWindow)
    {
        RecordingApp app;
        auto& other = app.add_window("secondary");
        bring_main_window_forward(app, Handover { "", { "" } });
        // The job is posted even though no window is called "main", and it then leaves "secondary"
        // alone instead of falling back to it.
        EXPECT_EQ(app.run_posted(), 1u);
        EXPECT_TRUE(other.requests.empty());
    }

} // namespace
} // namespace pavo::services
