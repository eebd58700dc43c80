#pragma once

#include "web/url_layout.h"

#include <optional>
#include <string>
#include <string_view>

namespace pavo::web {

struct SimpleUrl {
    std::string href;
    UrlLayout layout;
};

// Parses in one pass the URLs whose serialization is the input itself, up to
// the case of scheme and host, a default or empty port, and the "/" of an
// empty path: ASCII http(s) and similar URLs with a domain or a dotted IPv4
// host and nothing to percent-encode or resolve, and ASCII URLs with an opaque
// path such as mail links. Gives nothing for every other input, which the full
// parser then takes, so it never decides that a text is not a URL.
std::optional<SimpleUrl> parse_simple_url(std::string_view input);

} // namespace pavo::web
