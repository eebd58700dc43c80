/*
 * Prints the message with its length as the precision, so no terminating zero is needed, then
 * aborts.
 */
#include "config/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace pavo::config {

void fatal(std::string_view message)
{
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

} // namespace pavo::config
