/*
 * Writes the message by its length, so it needs no terminating zero, then aborts.
 */
#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace pavo {

void fatal(std::string_view message)
{
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::abort();
}

} // namespace pavo
