/*
 * Feeds CrashRecovery made-up times of content process deaths and compares the step it returns for
 * each. Nothing waits on a real clock, and each case has a recovery of its own because the object
 * remembers earlier deaths.
 */
#include "runtime/recovery/crash_recovery.h"

#include <gtest/gtest.h>

#include <vector>

namespace pavo::runtime::recovery {
namespace {

    using namespace std::chrono_literals;
    using Clock = CrashRecovery::Clock;

    struct Case {
        char const* name;
        // When each death comes, from the first.
        std::vector<Clock::duration> ends;
        std::vector<RecoveryStep> expected;
    };

    constexpr auto R = RecoveryStep::Reload;
    constexpr auto S = RecoveryStep::ShowCrashPage;

    TEST(CrashRecovery, ReloadsUntilTheContentDiesTooOftenWithinAMinute)
    {
        // A death exactly 60s old no longer counts. In the last case, at 61s only the deaths at 2s
        // and 61s remain, so it reloads; at 61.5s there are three again, so the page is shown.
        std::vector<Case> const cases {
            { "one death", { 0s }, { R } },
            { "the third within the minute", { 0s, 10s, 20s }, { R, R, S } },
            { "every one after that", { 0s, 1s, 2s, 3s, 4s }, { R, R, S, S, S } },
            { "third just inside the minute", { 0s, 30s, 59s + 999ms }, { R, R, S } },
            // The first has left the window when the third comes.
            { "third a minute after the first", { 0s, 30s, 60s }, { R, R, R } },
            { "deaths far apart", { 0s, 50s, 100s, 150s }, { R, R, R, R } },
            // Showing the page does not forgive the deaths that led to it.
            { "a burst after a quiet spell", { 0s, 120s, 121s, 122s }, { R, R, R, S } },
            { "back to reloads once the burst is a minute old", { 0s, 1s, 2s, 61s, 61s + 500ms }, { R, R, S, R, S } },
        };
        for (auto const& c : cases) {
            CrashRecovery recovery;
            // An hour past the epoch, so looking back a minute stays after it.
            auto const start = Clock::time_point {} + 1h;
            std::vector<RecoveryStep> steps;
            for (auto end : c.ends)
                steps.push_back(recovery.on_content_process_ended(start + end));
            EXPECT_EQ(steps, c.expected) << c.name;
        }
    }

} // namespace
} // namespace pavo::runtime::recovery
