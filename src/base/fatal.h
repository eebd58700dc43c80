#pragma once

#include <string_view>

namespace pavo {

// Ends the process the way every start-up failure does: one line on standard
// error, then abort. No exit hook runs and nothing is saved.
[[noreturn]] void fatal(std::string_view message);

} // namespace pavo
