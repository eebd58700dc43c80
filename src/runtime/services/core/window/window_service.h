#pragma once

#include "runtime/service.h"

#include <string_view>

namespace pavo::runtime::window {

// What a page may learn about the shell's windows: sizes, places, states,
// monitors and theme, and the maximise toggle of a drag region. Every command
// that would change a window exists too, so that the permission table, not a
// missing command, is what refuses it.
class WindowService final : public Service {
public:
    static constexpr std::string_view service_name = "window";

    std::string_view name() const override { return service_name; }
    std::span<bridge::Command const> commands() const override;
};

} // namespace pavo::runtime::window
