#pragma once

#include "runtime/result.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pavo::config {
struct ShellContext;
}

namespace pavo::runtime {

class App;
class Service;

// Runs once, on the main thread, when the event loop is ready.
using SetupStep = std::function<Result<void>(App&)>;

class RunningApp {
public:
    virtual ~RunningApp() = default;
    // Runs the event loop until the last window closes or the app quits, then
    // the services' exit hooks. Returns the process exit status.
    virtual int run() = 0;
};

class AppBuilder {
public:
    // The defaults: a fresh per-run invoke key (fatal when the entropy source
    // fails) and the standard menu bar.
    AppBuilder();
    ~AppBuilder();
    AppBuilder(AppBuilder&&) noexcept;
    AppBuilder& operator=(AppBuilder&&) noexcept;

    AppBuilder& service(std::unique_ptr<Service> service);
    AppBuilder& setup(SetupStep step);
    // Documents (match patterns) whose bridge sends every call by the message
    // path: for test builds, which have no other way to reach it.
    AppBuilder& message_path_first(std::vector<std::string> patterns);

    // Starts the services in registration order and prepares the event loop.
    Result<std::unique_ptr<RunningApp>> build(config::ShellContext context) &&;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace pavo::runtime
