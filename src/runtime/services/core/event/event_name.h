#pragma once

#include <string_view>

namespace pavo::runtime::event {

// The refusal of a name that is not a valid event name. Pages match on it.
inline constexpr std::string_view invalid_event_name
    = "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

// ASCII letters and digits, "-", "/", ":" and "_", at least one of them. The
// name travels into page scripts and file-manager-like tools that print it:
// nothing outside ASCII, so two names that look alike are the same name.
bool is_valid_event_name(std::string_view name);

} // namespace pavo::runtime::event
