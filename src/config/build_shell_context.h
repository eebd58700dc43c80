#pragma once

#include "config/shell_context.h"

namespace pavo::config {

// Builds the whole record from the data compiled into the program. A defect in
// that data writes its message to standard error and aborts.
ShellContext build_shell_context();

} // namespace pavo::config
