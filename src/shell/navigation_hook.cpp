#include "shell/navigation_hook.h"

#include "links/link_policy.h"
#include "runtime/app.h"
#include "runtime/services/opener/opener_service.h"

namespace pavo::shell {

runtime::NavigationHook make_navigation_hook(runtime::App& app, std::string app_host, std::string auth_host)
{
    return [&app, app_host = std::move(app_host), auth_host = std::move(auth_host)](web::Url const& target) {
        // A blob: or data: URL names bytes that live in this page only: no other
        // program can open it, so it is saved (an <a download> of generated data).
        if (target.scheme() == "blob" || target.scheme() == "data")
            return runtime::NavigationDecision::Download;
        // The serialized form: lower-case host, "/" for an empty path.
        std::string const& text = target.href();
        if (!links::should_open_outside(text, links::OwnHosts { app_host, auth_host }))
            return runtime::NavigationDecision::Proceed;
        // The handover finishes before the web view gets its answer; a failure
        // is dropped and the navigation is cancelled all the same.
        if (auto* opener = app.service_as<runtime::opener::OpenerService>())
            (void)opener->open_url(text);
        return runtime::NavigationDecision::Cancel;
    };
}

} // namespace pavo::shell
