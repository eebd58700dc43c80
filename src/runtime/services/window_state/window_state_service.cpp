/*
 * Passes the app's life-cycle calls and the page commands on to one StateStore, and holds the path
 * used for both loading and saving. The setup step belongs before the first window is ready,
 * because it fills the cache that a restore looks in, and a later reset would discard what had
 * been recorded. The window and exit hooks drop failures, while the page commands return them.
 */
#include "runtime/services/window_state/window_state_service.h"

#include "config/shell_context.h"
#include "runtime/app.h"
#include "runtime/platform.h"
#include "runtime/services/window_state/state_io.h"
#include "runtime/window.h"

#include <type_traits>
#include <utility>
#include <variant>

namespace pavo::runtime::window_state {

WindowStateService::WindowStateService(WindowStateOptions options)
    : m_options(std::move(options))
{
}

Result<void> WindowStateService::setup(App& app)
{
    auto const folder = app.platform().app_config_dir(app.context().config.identifier);
    // Having no configuration folder does not fail the setup: windows are still followed in
    // memory, and only a save reports it.
    if (!folder)
        return {};
    // Set before the load is tried, so that a first run without a file still knows where to write
    // one.
    m_path = *folder / m_options.filename;
    // A missing or malformed file is the normal first run: start empty.
    if (auto states = load_state_file(*m_path))
        m_store.reset(std::move(*states));
    return {};
}

void WindowStateService::on_window_ready(App&, Window& window)
{
    (void)m_store.restore(window, m_options.flags);
}

void WindowStateService::on_window_event(App&, Window& window, WindowEvent const& event)
{
    std::visit(
        [&](auto const& e) {
            using Event = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<Event, WindowMoved>)
                m_store.on_moved(window, e.outer_position);
            else if constexpr (std::is_same_v<Event, WindowResized>)
                m_store.on_resized(window, e.inner_size);
            else if constexpr (std::is_same_v<Event, WindowCloseRequested>)
                m_store.on_close_requested(window);
        },
        event);
}

void WindowStateService::on_exit(App& app)
{
    (void)save(app, StateFlags::All);
}

Result<void> WindowStateService::save_window_state(App& app, std::uint32_t flags)
{
    // Bits of 64 become None: no window is asked anything, and the cache is written as it stands.
    return save(app, state_flags_from_bits(flags));
}

Result<void> WindowStateService::restore_state(App& app, std::string_view label, std::uint32_t flags)
{
    Window* window = app.window(label);
    if (!window)
        return fail("Couldn't find window with label: " + std::string(label));
    return m_store.restore(*window, state_flags_from_bits(flags));
}

Result<void> WindowStateService::save(App& app, StateFlags flags)
{
    auto states = m_store.collect([&](std::string_view label) { return app.window(label); }, flags);
    if (!states)
        return std::unexpected(states.error());
    if (!m_path)
        return fail("no configuration folder to keep the window state in");
    return save_state_file(*m_path, *states);
}

} // namespace pavo::runtime::window_state
