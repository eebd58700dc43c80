#pragma once

#include "runtime/bridge/response.h"

#include <webkit2/webkit2.h>

namespace pavo::runtime::gtk {

// Finishes a custom-scheme request with a status, headers and body. The
// content type goes into the headers: set apart from them it would not reach
// the page once headers are set.
void finish_scheme_request(WebKitURISchemeRequest* request, bridge::HttpReply reply);

} // namespace pavo::runtime::gtk
