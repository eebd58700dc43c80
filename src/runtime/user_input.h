#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace pavo::runtime {

// What a web view has seen of its user: how many inputs (presses of a pointer
// button or a key, touches) it has received, and when the last one came. The
// page cannot make these: they are counted natively, before the page sees
// the event, so a script cannot pass itself off as the user.
struct UserInputs {
    std::uint64_t count = 0;
    std::optional<std::chrono::steady_clock::time_point> last;
};

// How long after an input a call from the page still counts as the user's
// doing, as a browser keeps a click's activation for a few seconds.
inline constexpr std::chrono::seconds user_activation { 5 };

// The input a request made at `now` may claim to come from: the last one, if
// it came within the activation time; none otherwise.
inline std::optional<std::uint64_t> active_input(UserInputs const& inputs, std::chrono::steady_clock::time_point now)
{
    if (!inputs.last || now < *inputs.last || now - *inputs.last > user_activation)
        return std::nullopt;
    return inputs.count;
}

} // namespace pavo::runtime
