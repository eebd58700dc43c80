#pragma once

#include <string_view>

namespace pavo::config {

// A defect in the data compiled into the program: writes the message and a
// line feed to standard error, then aborts.
[[noreturn]] void fatal(std::string_view message);

} // namespace pavo::config
