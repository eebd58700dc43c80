#pragma once

#include "runtime/result.h"
#include "runtime/service.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::config {
struct ServiceScope;
}

namespace pavo::runtime {
class Platform;
}

namespace pavo::runtime::opener {

// The URL-opening service ("opener"): hands URLs to the system's default
// handler for their scheme, shows files in the file manager, and puts into
// every page the click handler that sends links outside on request. The
// navigation hook reaches it through the app.
class OpenerService final : public Service {
public:
    static constexpr std::string_view service_name = "opener";

    std::string_view name() const override { return service_name; }
    std::span<bridge::Command const> commands() const override;
    Result<void> setup(App& app) override;
    std::vector<PageScript> page_scripts() const override;

    // Returns once the system has taken the URL. `with` names an application to
    // use instead of the default one; this platform offers none.
    Result<void> open_url(std::string const& url, std::optional<std::string> const& with = std::nullopt);

    // A page's request: refused unless the service's scope admits the URL text
    // as the page gave it, and then opened as the navigation hook opens one.
    Result<void> open_url_for_page(
        config::ServiceScope const* scope, std::string const& url, std::optional<std::string> const& with);

    // The refusal of a URL outside the scope; pages match on it.
    static std::string not_allowed_to_open(std::string_view url, std::optional<std::string_view> with);

private:
    Platform* m_platform = nullptr;
};

} // namespace pavo::runtime::opener
