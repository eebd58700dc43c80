#pragma once

#include "runtime/navigation.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace pavo::shell {

// What a URL the link policy sends outside may do once it is there.
// Never: it means nothing outside this process, or it names the user's own
// files (file:, about:, data:, blob:, javascript:). Web: http:, https:,
// mailto: and tel:, which the product's own flows hand over without a click
// (sign-out redirects, payment returns). Registered: any other scheme, which
// starts whatever program the user has registered for it.
enum class OutsideKind { Never, Web, Registered };

OutsideKind outside_kind(std::string_view scheme);

enum class Handover { Hand, Drop };

// Decides which of the navigations the link policy sends outside reach the
// system's handler, so that no script in the window can open the user's files,
// launch a registered program without a click, or flood the desktop:
// - Never: dropped.
// - Web, from a user gesture: handed over, never limited.
// - Web, without one: at most one a second. The second runs from the last one
//   handed over; those dropped in it do not push it back, so a steady flood
//   still gets one through each second.
// - Registered: only from a user gesture, and one per user input: the first
//   such navigation spends the input, and anything the same input leads to
//   afterwards (a timer the click set, a redirect, a dozen frames) is dropped.
//   Web hand-overs spend nothing.
// Keeps what it has handed over between calls; main thread only, as the hook.
class HandoverGate {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds scripted_interval { 1000 };

    explicit HandoverGate(Clock clock = &std::chrono::steady_clock::now);

    // For a navigation the link policy sends outside; a Hand is counted as done.
    Handover admit(runtime::NavigationRequest const& request);

private:
    Handover admit_scripted_web();
    Handover admit_registered(runtime::NavigationRequest const& request);

    Clock m_clock;
    std::optional<std::chrono::steady_clock::time_point> m_last_scripted;
    std::optional<std::uint64_t> m_spent_input;
};

} // namespace pavo::shell
