#pragma once

#include "runtime/handed_files.h"
#include "runtime/result.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::config {
struct ShellContext;
}

namespace pavo::runtime {

class Platform;
class Service;
class Window;
struct WindowSpec;

// The running application as services and the window setup see it.
class App {
public:
    virtual ~App() = default;

    // Main thread only. Null when no window has that label (not built yet, or gone).
    virtual Window* window(std::string_view label) = 0;
    // Main thread only. The labels of the windows that exist, oldest first.
    virtual std::vector<std::string> window_labels() const = 0;
    virtual Result<Window*> create_window(WindowSpec spec) = 0;

    // Services by registration name; null when none is registered under it.
    virtual Service* service(std::string_view name) = 0;

    // The service of type S, found by its S::service_name.
    template<class S> S* service_as() { return dynamic_cast<S*>(service(S::service_name)); }

    virtual Platform& platform() = 0;
    virtual config::ShellContext const& context() const = 0;

    // Safe from any thread: runs the task on the main thread's event loop.
    virtual void post_to_main(std::function<void()> task) = 0;
    // Safe from any thread: runs the task on the worker pool.
    virtual void spawn(std::function<void()> task) = 0;

    // Ends the event loop; exit hooks then run and the process exits with 0.
    virtual void quit() = 0;

    // Ends the process at once with the status, running no exit hook: for a
    // service that finds during setup that this process has nothing left to do
    // (a second launch that handed over to the running instance).
    [[noreturn]] virtual void end_process(int status) = 0;

    // What the user handed to the page in this run. Safe from any thread.
    HandedFiles& handed_files() { return m_handed_files; }

private:
    HandedFiles m_handed_files;
};

} // namespace pavo::runtime
