#pragma once

#include <chrono>
#include <cstdint>

namespace pavo::runtime::bridge {

// How many diagnostic lines of one kind may reach standard error: at most
// `per_window` in each window of time, so that a page sending a flood of bad
// calls cannot fill the disk behind the shell's log. The lines held back are
// counted and told with the next line written.
class LineBudget {
public:
    using Clock = std::chrono::steady_clock;

    struct Turn {
        // Whether this line is written.
        bool write;
        // When it is, how many lines were held back since the last one written.
        std::uint64_t held_back;
    };

    LineBudget(unsigned per_window, Clock::duration window);

    Turn take(Clock::time_point now);

private:
    unsigned m_per_window;
    Clock::duration m_window;
    Clock::time_point m_window_start {};
    unsigned m_written_in_window = 0;
    std::uint64_t m_held_back = 0;
    bool m_started = false;
};

} // namespace pavo::runtime::bridge
