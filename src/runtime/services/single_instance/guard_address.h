#pragma once

#include <string>
#include <string_view>

namespace pavo::runtime::single_instance {

// The one socket path per bundle identifier that every build of the shell
// agrees on: "/tmp/" + the identifier with "." and "-" made "_" + "_si.sock".
std::string guard_address(std::string_view identifier);

} // namespace pavo::runtime::single_instance
