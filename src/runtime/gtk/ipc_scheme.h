#pragma once

#include "runtime/bridge/bridge_sink.h"

#include <webkit2/webkit2.h>

#include <string>

namespace pavo::runtime::gtk {

// The bridge's protocol path: a request on the `ipc` scheme, decoded and handed
// to the sink. The body is read only once the request's key has matched (a
// page without the key gets nothing read, and WebKit cannot read some bodies,
// a Blob's, without crashing) and never past the size limit. A wrong key gets
// no reply at all.
void serve_ipc_request_of(WebKitURISchemeRequest* request, bridge::Caller const& caller, bridge::BridgeSink& sink);

} // namespace pavo::runtime::gtk
