#pragma once

#include "runtime/services/window_state/window_state.h"

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace pavo::runtime::window_state {

// Deeper files are refused before they can cost anything: a real state file
// is two levels deep, and unknown members rarely add more than a few.
inline constexpr std::size_t max_state_file_depth = 128;

// Why a state file was refused. The store treats every reason alike (it starts
// empty); the reason is there for tests and for people reading a failure.
enum class LoadError {
    Unreadable, // no such file, or it cannot be read
    Syntax, // not JSON, or something other than whitespace after the object
    TooDeep,
    NotAnObject, // the file, or the value of a label, is not an object
    WrongType, // a known field holds another kind of value
    OutOfRange, // a number that does not fit its field
    MissingField,
    DuplicateField,
};

std::expected<StateMap, LoadError> parse_state_file(std::string_view text);

// One object of labels, each holding the ten fields in declaration order,
// two-space indentation, one member per line, no newline after the last brace.
std::string format_state_file(StateMap const& states);

} // namespace pavo::runtime::window_state
