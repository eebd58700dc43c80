/*
 * Maps an identifier to its socket path: "org.demo-x" becomes "/tmp/org_demo_x_si.sock", and the 8
 * reserved is the suffix's length.
 */
#include "runtime/services/single_instance/guard_address.h"

namespace pavo::runtime::single_instance {

std::string guard_address(std::string_view identifier)
{
    std::string path = "/tmp/";
    path.reserve(path.size() + identifier.size() + 8);
    for (char c : identifier)
        path += (c == '.' || c == '-') ? '_' : c;
    path += "_si.sock";
    return path;
}

} // namespace pavo::runtime::single_instance
