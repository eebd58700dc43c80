#pragma once

#include "runtime/navigation.h"
#include "runtime/result.h"
#include "runtime/service.h"
#include "runtime/services/opener/handover_gate.h"
#include "runtime/user_input.h"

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

    // The refusal of a page's request that the hand-over gate turns down.
    static constexpr std::string_view too_many_without_gesture
        = "Not opened: without a user gesture, one URL a second opens outside";

    // The gate is shared by the navigation hook and the page's requests: one
    // allowance for everything the window hands to the system.
    explicit OpenerService(HandoverGate gate = HandoverGate());

    std::string_view name() const override { return service_name; }
    std::span<bridge::Command const> commands() const override;
    Result<void> setup(App& app) override;
    std::vector<PageScript> page_scripts() const override;

    // Returns once the system has taken the URL, as without_attachments gives
    // it; the gate is not asked. `with` names an application to use instead
    // of the default one; this platform offers none.
    Result<void> open_url(std::string const& url, std::optional<std::string> const& with = std::nullopt);

    // A navigation the link policy sends outside: handed to the system when
    // the gate lets it through. Whether it was handed over; a handler's
    // failure is dropped.
    Handover hand_over(NavigationRequest const& request);

    // A page's request: refused unless the service's scope admits the URL text
    // as the page gave it and the gate lets it through (`inputs`: the view's,
    // when the call arrived); then opened as the navigation hook opens one.
    Result<void> open_url_for_page(config::ServiceScope const* scope, std::string const& url,
        std::optional<std::string> const& with, UserInputs const& inputs = {});

    // The refusal of a URL outside the scope; pages match on it.
    static std::string not_allowed_to_open(std::string_view url, std::optional<std::string_view> with);

private:
    // Every hand-over goes out through here, in the form the handler gets.
    Result<void> open_parsed(web::Url const& url);

    Platform* m_platform = nullptr;
    HandoverGate m_gate;
};

} // namespace pavo::runtime::opener
