#pragma once

#include <string>
#include <string_view>

namespace pavo::runtime::single_instance {

enum class ProbeOutcome {
    // A running instance of this user took the message: this launch is done.
    HandedOver,
    // Nothing listens at the address (no file, or a stale one of this user):
    // this launch becomes the running instance.
    NoInstance,
    // Anything else, such as a file of another user or a path too long: this
    // launch runs without a guard and leaves the address alone.
    Unguarded,
};

// Connects to the guard address and, when an instance of this user answers,
// writes the whole message and closes the connection.
ProbeOutcome hand_over(std::string const& address, std::string_view message);

} // namespace pavo::runtime::single_instance
