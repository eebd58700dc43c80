#pragma once

#include "runtime/result.h"
#include "runtime/service.h"
#include "runtime/services/window_state/state_flags.h"
#include "runtime/services/window_state/state_store.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pavo::runtime::window_state {

struct WindowStateOptions {
    StateFlags flags = StateFlags::All;
    std::string filename = ".window-state.json";
};

// Reopens every window where the user left it. Loads the state file at setup,
// restores each window when it is ready, follows its moves and resizes, and
// writes the file when the event loop ends.
class WindowStateService final : public Service {
public:
    static constexpr std::string_view service_name = "window-state";

    explicit WindowStateService(WindowStateOptions options = {});

    std::string_view name() const override { return service_name; }
    std::span<bridge::Command const> commands() const override;
    Result<void> setup(App& app) override;
    void on_window_ready(App& app, Window& window) override;
    void on_window_event(App& app, Window& window, WindowEvent const& event) override;
    void on_exit(App& app) override;

    // The page commands, for the bridge to route to. Flag bits that name no
    // aspect are ignored.
    Result<void> save_window_state(App& app, std::uint32_t flags);
    Result<void> restore_state(App& app, std::string_view label, std::uint32_t flags);
    std::string filename() const { return m_options.filename; }

    // Where the file is read from and written to; empty when the user has no
    // configuration folder (then nothing is read or written).
    std::optional<std::filesystem::path> const& state_file_path() const { return m_path; }
    StateStore& store() { return m_store; }

private:
    WindowStateOptions m_options;
    std::optional<std::filesystem::path> m_path;
    StateStore m_store;

    Result<void> save(App& app, StateFlags flags);
};

} // namespace pavo::runtime::window_state
