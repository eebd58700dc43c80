#include "shell/navigation_hook.h"

#include "links/link_policy.h"
#include "runtime/app.h"
#include "runtime/services/opener/handover_gate.h"
#include "runtime/services/opener/opener_service.h"

namespace pavo::shell {

runtime::LinkPlaces make_link_places(std::string app_host, std::string auth_host)
{
    return [app_host = std::move(app_host), auth_host = std::move(auth_host)](web::Url const& target) {
        // What the hook does with a click on it.
        if (target.scheme() == "blob" || target.scheme() == "data")
            return runtime::LinkPlace::Nowhere;
        if (!links::should_open_outside(target, links::OwnHosts { app_host, auth_host }))
            return runtime::LinkPlace::InWindow;
        using runtime::opener::OutsideKind;
        switch (runtime::opener::outside_kind(target.scheme())) {
        case OutsideKind::Web:
            return target.scheme() == "http" || target.scheme() == "https" ? runtime::LinkPlace::Browser
                                                                           : runtime::LinkPlace::OtherApplication;
        case OutsideKind::Registered:
            return runtime::LinkPlace::OtherApplication;
        case OutsideKind::Never:
            break;
        }
        return runtime::LinkPlace::Nowhere;
    };
}

runtime::NavigationHook make_navigation_hook(runtime::App& app, std::string app_host, std::string auth_host)
{
    return [&app, app_host = std::move(app_host), auth_host = std::move(auth_host)](
               runtime::NavigationRequest const& request) {
        web::Url const& target = request.target;
        // A blob: or data: URL names bytes that live in this page only: no other
        // program can open it, so it is saved (an <a download> of generated data).
        // Only a click saves a file: a frame's address or a script could
        // otherwise fill the download folder without the user asking.
        if (target.scheme() == "blob" || target.scheme() == "data") {
            return request.gesture == runtime::Gesture::User ? runtime::NavigationDecision::Download
                                                             : runtime::NavigationDecision::Cancel;
        }
        if (!links::should_open_outside(target, links::OwnHosts { app_host, auth_host }))
            return runtime::NavigationDecision::Proceed;
        // The handover (in the serialized form: lower-case host, "/" for an
        // empty path) finishes before the web view gets its answer; a failure
        // is dropped and the navigation is cancelled all the same.
        if (auto* opener = app.service_as<runtime::opener::OpenerService>())
            (void)opener->hand_over(request);
        return runtime::NavigationDecision::Cancel;
    };
}

} // namespace pavo::shell
