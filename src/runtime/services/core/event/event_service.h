#pragma once

#include "runtime/service.h"
#include "runtime/services/core/event/listeners.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pavo::runtime::event {

// Events between pages and the window shell: pages listen and emit through
// the bridge, and every window event reaches the window's page under the
// "pavo://" prefix. Main thread only.
class EventService final : public Service {
public:
    static constexpr std::string_view service_name = "event";
    // The largest payload a page may emit, as JSON text.
    static constexpr std::size_t max_payload_bytes = 1024 * 1024;

    std::string_view name() const override { return service_name; }
    std::span<bridge::Command const> commands() const override;
    void on_window_event(App& app, Window& window, WindowEvent const& event) override;
    // The document that made them is gone, so are its listeners, whatever it held.
    void on_page_committed(App& app, Window& window) override;

    // Hands the event to every listener it reaches, in the pages that hold
    // them; to every listener of the name when `sent_to` is none. A page that
    // is gone is skipped.
    void emit(App& app, std::string_view event, nlohmann::json const& payload,
        std::optional<EventTarget> const& sent_to = std::nullopt);

    Listeners& listeners() { return m_listeners; }

private:
    Listeners m_listeners;
};

// The text an emit with a payload over max_payload_bytes is refused with.
std::string payload_too_large();

} // namespace pavo::runtime::event
