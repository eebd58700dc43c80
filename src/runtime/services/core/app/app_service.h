#pragma once

#include "runtime/service.h"

#include <optional>
#include <string_view>

namespace pavo::runtime::app {

// What a page learns about the application it runs in: its identity from the
// configuration record, this runtime's own version and how it was installed.
class AppService final : public Service {
public:
    static constexpr std::string_view service_name = "app";

    std::string_view name() const override { return service_name; }
    std::span<bridge::Command const> commands() const override;

    // The package format this binary was installed from ("deb", "rpm",
    // "appimage"), set when it was built; none for a build run from its tree.
    static std::optional<std::string_view> bundle_type();
    static std::string_view shell_version();
};

} // namespace pavo::runtime::app
