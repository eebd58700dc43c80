#pragma once

#include "web/url.h"

#include <string>

namespace pavo::runtime::opener {

// The URL's text as the system's handler gets it. A mailto: URL loses its
// `attach` and `attachment` fields (in any case, percent-encoded or not):
// some mail clients attach the file such a field names, and a page must not
// be able to send the user's files off in a message the user only meant to
// write. Every other field, and every other URL, is left as it is.
std::string without_attachments(web::Url const& url);

} // namespace pavo::runtime::opener
