#pragma once

#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>

namespace pavo::runtime::single_instance {

// The Unix socket address for a path; empty when the path does not fit
// (including its terminating zero byte).
std::optional<sockaddr_un> unix_socket_address(std::string const& path);

} // namespace pavo::runtime::single_instance
