#pragma once

#include "runtime/bridge/bridge_sink.h"

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace pavo::runtime::gtk {

// The bridge's protocol path: a request on the `ipc` scheme, decoded and handed
// to the sink. The body is read only once the sink has admitted the call by
// its key, its caller and the permission table (WebKit cannot read some
// bodies, a Blob's, without crashing) and never past the size limit. A wrong
// key gets an empty refusal; a reply that comes once `still_shown` says the
// calling document has gone is not handed over.
void serve_ipc_request_of(WebKitURISchemeRequest* request, bridge::Caller const& caller, bridge::BridgeSink& sink,
    std::function<bool()> still_shown);

} // namespace pavo::runtime::gtk
