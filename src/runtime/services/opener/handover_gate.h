#pragma once

#include "runtime/navigation.h"
#include "runtime/user_input.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace pavo::runtime::opener {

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
// A page's own request to open a URL (the bridge's open_url) carries no gesture
// flag: the view's count of inputs stands in for it. A request made within the
// activation time of an input counts as the user's, and each input opens one
// URL that way; anything else draws on the same one-a-second allowance as the
// scripted navigations, so a page cannot get around it by asking instead.
// Keeps what it has handed over between calls; main thread only, as the hook
// and the bridge's commands.
class HandoverGate {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds scripted_interval { 1000 };

    explicit HandoverGate(Clock clock = &std::chrono::steady_clock::now);

    // For a navigation the link policy sends outside; a Hand is counted as done.
    Handover admit(NavigationRequest const& request);

    // For a page's request to open a URL of `scheme` (lower case), made when
    // the view had seen `inputs`; a Hand is counted as done.
    Handover admit_request(std::string_view scheme, UserInputs const& inputs);

private:
    Handover admit_scripted_web(std::chrono::steady_clock::time_point now);
    Handover admit_registered(std::optional<std::uint64_t> input);

    Clock m_clock;
    std::optional<std::chrono::steady_clock::time_point> m_last_scripted;
    // The last input that started a registered program.
    std::optional<std::uint64_t> m_spent_input;
    // The last input that a page's request used to open a web URL.
    std::optional<std::uint64_t> m_spent_by_request;
};

} // namespace pavo::runtime::opener
