/*
 * Checks a limiter that lets a set number of lines through per time window and reports, with the
 * next line let through, how many it held back. Times are handed to take() rather than read from a
 * clock, so the tests need no waiting. The order of calls matters, since the budget carries its
 * window and counts from one call to the next.
 */
#include "runtime/bridge/line_budget.h"

#include <gtest/gtest.h>

#include <vector>

namespace pavo::runtime::bridge {
namespace {

    using namespace std::chrono_literals;

    TEST(LineBudget, AFewLinesAWindowThenTheCountOfThoseLeftOutWithTheNextLine)
    {
        struct Step {
            // Measured from start, not from the step before.
            LineBudget::Clock::duration at;
            bool write;
            std::uint64_t held_back;
        };
        std::vector<Step> const steps {
            { 0ms, true, 0 },
            { 10ms, true, 0 },
            { 20ms, true, 0 },
            { 30ms, false, 0 },
            { 999ms, false, 0 },
            // A new window: the next line tells how many were left out.
            { 1000ms, true, 2 },
            { 1001ms, true, 0 },
            { 1002ms, true, 0 },
            { 1003ms, false, 0 },
            // Quiet for long: nothing left out before this one but the last.
            { 60s, true, 1 },
            { 60s + 1ms, true, 0 },
        };
        LineBudget budget(3, 1s);
        LineBudget::Clock::time_point const start {};
        for (auto const& step : steps) {
            auto const turn = budget.take(start + step.at);
            EXPECT_EQ(turn.write, step.write) << step.at.count();
            EXPECT_EQ(turn.held_back, step.held_back) << step.at.count();
        }
    }

    TEST(LineBudget, AClockThatGoesBackStartsAWindow)
    {
        LineBudget budget(1, 1s);
        LineBudget::Clock::time_point const start {};
        EXPECT_TRUE(budget.take(start + 10s).write);
        EXPECT_FALSE(budget.take(start + 10s).write);
        // Five seconds earlier than the last call, yet written: if the window from 10s still
        // counted, its used-up budget of 1 would refuse lines until 11s.
        EXPECT_TRUE(budget.take(start + 5s).write);
    }

} // namespace
} // namespace pavo::runtime::bridge
