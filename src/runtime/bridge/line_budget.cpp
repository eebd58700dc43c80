#include "runtime/bridge/line_budget.h"

namespace pavo::runtime::bridge {

LineBudget::LineBudget(unsigned per_window, Clock::duration window)
    : m_per_window(per_window)
    , m_window(window)
{
}

LineBudget::Turn LineBudget::take(Clock::time_point now)
{
    // A clock that goes back (it should not) starts a window too, rather than
    // holding every line back until it has caught up.
    if (!m_started || now - m_window_start >= m_window || now < m_window_start) {
        m_started = true;
        m_window_start = now;
        m_written_in_window = 0;
    }
    if (m_written_in_window >= m_per_window) {
        ++m_held_back;
        return { false, 0 };
    }
    ++m_written_in_window;
    Turn const turn { true, m_held_back };
    m_held_back = 0;
    return turn;
}

} // namespace pavo::runtime::bridge
