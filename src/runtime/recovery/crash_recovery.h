#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace pavo::runtime::recovery {

enum class RecoveryStep {
    // Load the address the view was showing again.
    Reload,
    // The content keeps dying: show the shell's own page and let the user try.
    ShowCrashPage,
};

// Decides what a web view does each time its content process ends abnormally.
// A crash now and then costs a reload; one that comes back right away (a page
// that exhausts memory on load, a broken engine build) would otherwise reload
// forever, so past a few ends within a short time the view stops trying on
// its own.
class CrashRecovery {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t crash_limit = 3;
    static constexpr std::chrono::seconds crash_window { 60 };

    RecoveryStep on_content_process_ended(Clock::time_point now);

private:
    std::deque<Clock::time_point> m_recent_ends;
};

} // namespace pavo::runtime::recovery
