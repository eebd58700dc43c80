#pragma once

#include "base/fatal.h"

#include <exception>
#include <string>

namespace pavo::runtime::gtk {

// Every entry from GLib into our code goes through here: an exception must not
// unwind through C frames, and an unexpected one ends the process.
template<class F> auto guarded(F&& body) noexcept -> decltype(body())
{
    try {
        return body();
    } catch (std::exception const& error) {
        fatal(std::string("unexpected failure on the main thread: ") + error.what());
    } catch (...) {
        fatal("unexpected failure on the main thread");
    }
}

} // namespace pavo::runtime::gtk
