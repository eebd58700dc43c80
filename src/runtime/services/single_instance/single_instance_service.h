#pragma once

#include "runtime/service.h"
#include "runtime/services/single_instance/handover.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pavo::runtime::single_instance {

class Listener;

// The running instance's reaction to a second launch. Called on the
// listener's thread, one handover after another.
using SecondLaunchCallback = std::function<void(App&, Handover const&)>;

struct SingleInstanceOptions {
    // Where the guard lives; by default the address computed from the bundle
    // identifier, which every build of the shell shares.
    std::optional<std::string> guard_address;
};

// Keeps one running instance per bundle identifier. In a second launch, setup
// hands the working directory and command line over to the running instance
// and ends the process with status 0; in the first it starts listening.
class SingleInstanceService final : public Service {
public:
    explicit SingleInstanceService(SecondLaunchCallback callback, SingleInstanceOptions options = {});
    ~SingleInstanceService() override;

    static constexpr std::string_view service_name = "single-instance";

    std::string_view name() const override { return service_name; }
    Result<void> setup(App& app) override;
    void on_exit(App& app) override;

    // Whether this process holds the guard (false when unguarded or handed over).
    bool is_listening() const { return m_listener != nullptr; }

private:
    void stop_listening();

    SecondLaunchCallback m_callback;
    SingleInstanceOptions m_options;
    std::unique_ptr<Listener> m_listener;
};

} // namespace pavo::runtime::single_instance
