#include "runtime/services/opener/opener_service.h"

#include "config/permissions/scope.h"
#include "runtime/app.h"
#include "runtime/platform.h"
#include "runtime/services/opener/mail_url.h"
#include "runtime/services/opener/scripts.h"
#include "web/url.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>

namespace pavo::runtime::opener {

OpenerService::OpenerService(HandoverGate gate)
    : m_gate(std::move(gate))
{
}

Result<void> OpenerService::setup(App& app)
{
    m_platform = &app.platform();
    return {};
}

std::vector<PageScript> OpenerService::page_scripts() const
{
    return { PageScript { std::string(scripts::click_handler), ScriptFrames::MainFrameOnly } };
}

Result<void> OpenerService::open_url(std::string const& url, std::optional<std::string> const& with)
{
    if (with)
        return fail("opening with a chosen application is not available");
    auto parsed = web::Url::parse(url);
    if (!parsed)
        return fail("cannot open " + url + ": it is not a valid URL");
    return open_parsed(*parsed);
}

std::string OpenerService::not_allowed_to_open(std::string_view url, std::optional<std::string_view> with)
{
    std::string text = "Not allowed to open url " + std::string(url);
    if (with)
        text += " with " + std::string(*with);
    return text;
}

Result<void> OpenerService::open_parsed(web::Url const& url)
{
    if (!m_platform)
        return fail("the opener has not been started");
    return m_platform->open_url(without_attachments(url));
}

Handover OpenerService::hand_over(NavigationRequest const& request)
{
    if (m_gate.admit(request) == Handover::Drop)
        return Handover::Drop;
    // The navigation is cancelled whatever becomes of the hand-over.
    (void)open_parsed(request.target);
    return Handover::Hand;
}

Result<void> OpenerService::open_url_for_page(config::ServiceScope const* scope, std::string const& url,
    std::optional<std::string> const& with, UserInputs const& inputs)
{
    std::optional<std::string_view> const app = with ? std::optional<std::string_view>(*with) : std::nullopt;
    if (!scope || config::check_url_scope(*scope, url, app) != config::ScopeVerdict::Allowed)
        return fail(not_allowed_to_open(url, app));
    // The handler gets the URL as the navigation hook would hand it over: in
    // its serialized form, with no stray white space or control character
    // for the handler to read differently. The scheme cannot change on the
    // way, since the scope matched the text from its first character.
    auto parsed = web::Url::parse(url);
    if (!parsed)
        return fail("cannot open " + url + ": it is not a valid URL");
    if (with)
        return fail("opening with a chosen application is not available");
    if (m_gate.admit_request(parsed->scheme(), inputs) == Handover::Drop)
        return fail(std::string(too_many_without_gesture));
    return open_parsed(*parsed);
}

} // namespace pavo::runtime::opener
