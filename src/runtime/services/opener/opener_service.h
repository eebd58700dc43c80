#pragma once

#include "runtime/result.h"
#include "runtime/service.h"

#include <optional>
#include <string>

namespace pavo::runtime {
class Platform;
}

namespace pavo::runtime::opener {

// The URL-opening service ("opener"): hands URLs to the system's default
// handler for their scheme. The navigation hook reaches it through the app.
class OpenerService final : public Service {
public:
    static constexpr std::string_view service_name = "opener";

    std::string_view name() const override { return service_name; }
    Result<void> setup(App& app) override;

    // Returns once the system has taken the URL. `with` names an application to
    // use instead of the default one; this platform offers none.
    Result<void> open_url(std::string const& url, std::optional<std::string> const& with = std::nullopt);

private:
    Platform* m_platform = nullptr;
};

} // namespace pavo::runtime::opener
