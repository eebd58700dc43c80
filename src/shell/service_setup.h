#pragma once

#include "runtime/service.h"

#include <memory>
#include <vector>

namespace pavo::shell {

// The services the shell registers, in the order they start: the single-instance
// guard first, so that a second launch hands over and exits before any other
// service has done anything.
std::vector<std::unique_ptr<runtime::Service>> make_services();

} // namespace pavo::shell
