/*
 * Counts recent process ends in a sliding window to choose between a reload and the crash page.
 */
#include "runtime/recovery/crash_recovery.h"

namespace pavo::runtime::recovery {

RecoveryStep CrashRecovery::on_content_process_ended(Clock::time_point now)
{
    // Ends at 0, 30 and 60 seconds still give Reload: the first is exactly crash_window old and
    // drops out.
    while (!m_recent_ends.empty() && now - m_recent_ends.front() >= crash_window)
        m_recent_ends.pop_front();
    m_recent_ends.push_back(now);
    return m_recent_ends.size() >= crash_limit ? RecoveryStep::ShowCrashPage : RecoveryStep::Reload;
}

} // namespace pavo::runtime::recovery
