/*
 * Turns a path into a Unix socket address, or into nothing when the path cannot be stored whole.
 */
#include "runtime/services/single_instance/socket_address.h"

#include <cstring>

namespace pavo::runtime::single_instance {

std::optional<sockaddr_un> unix_socket_address(std::string const& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The path must leave one byte of the zeroed sun_path as its terminator: with a 108-byte
    // field, 107 characters fit and 108 do not.
    if (path.empty() || path.size() >= sizeof(address.sun_path) || path.find('\0') != std::string::npos)
        return std::nullopt;
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

} // namespace pavo::runtime::single_instance
