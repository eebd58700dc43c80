#pragma once

#include "runtime/service.h"

#include <string_view>

namespace pavo::runtime::webview {

// The shell's web views as a page sees them: one per window, filling it below
// the menu bar and named by the window's label. The inspector toggle works in
// development builds only. The commands that would change a web view exist so
// that the permission table, not a missing command, is what refuses them.
class WebviewService final : public Service {
public:
    static constexpr std::string_view service_name = "webview";

    std::string_view name() const override { return service_name; }
    std::span<bridge::Command const> commands() const override;
};

} // namespace pavo::runtime::webview
