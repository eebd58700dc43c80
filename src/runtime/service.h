#pragma once

#include "runtime/page_script.h"
#include "runtime/result.h"
#include "runtime/window_event.h"

#include <span>
#include <string_view>
#include <vector>

namespace pavo::runtime::bridge {
struct Command;
}

namespace pavo::runtime {

class App;
class Window;

// A native service registered with the app builder. Services start in
// registration order while the app is built and are told about every window
// and every window event; all hooks run on the main thread.
class Service {
public:
    virtual ~Service() = default;

    // The name the bridge routes "plugin:<name>|<command>" calls by. Read
    // once, when the app is built: it must not change, nor its text move.
    virtual std::string_view name() const = 0;

    // The commands the page may call, in byte order of name. A service is a
    // main-thread object: a Worker command gets no Window and must not touch one.
    virtual std::span<bridge::Command const> commands() const { return {}; }

    // Runs once while the app is built, before any window exists. A failure
    // stops start-up. A service may end the process here (single instance).
    virtual Result<void> setup(App&) { return {}; }

    // Scripts put into the main frame of every page of every window, after the
    // bridge's own scripts, in registration order.
    virtual std::vector<PageScript> page_scripts() const { return {}; }

    // The window exists and its web view has started loading.
    virtual void on_window_ready(App&, Window&) { }

    virtual void on_window_event(App&, Window&, WindowEvent const&) { }

    // The window's main frame holds a new document (a load, a reload, a
    // navigation); whatever the page before it made is no longer asked for.
    virtual void on_page_committed(App&, Window&) { }

    // The event loop has ended; windows that still exist can be queried.
    virtual void on_exit(App&) { }
};

} // namespace pavo::runtime
