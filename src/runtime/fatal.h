#pragma once

#include <string_view>

namespace pavo::runtime {

// Start-up failures and unexpected failures on any thread end the process the
// same way: one line on standard error, then the abort signal. Nothing is saved
// and no exit hook runs.
[[noreturn]] void fatal(std::string_view message);

} // namespace pavo::runtime
