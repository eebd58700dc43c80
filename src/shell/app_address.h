#pragma once

#include "web/url.h"

#include <expected>
#include <string>
#include <string_view>

namespace pavo::shell {

// What start-up settles about the hosted application before anything else runs.
struct AppAddress {
    std::string text; // the configured text, trimmed; what the back pill returns to
    web::Url url; // the text parsed; what the window loads
    std::string app_host; // its serialized host, never a port; empty when it has none
    std::string auth_host; // the authentication backend's host; empty when it has none
};

// Strips Unicode White_Space characters from both ends; inner ones stay.
std::string_view trim_unicode_whitespace(std::string_view text);

// The trimmed text, or the production origin when nothing is left.
std::string application_url_text(std::string_view configured);

// The serialized host of an absolute URL text; empty when it does not parse or has no host.
std::string host_of(std::string_view url_text);

std::expected<AppAddress, web::UrlError> resolve_app_address(std::string_view configured);

// Resolves the configured text (the build's setting unless a test passes its
// own); a text that is not an absolute URL is fatal.
AppAddress settle_app_address(std::string_view configured);
AppAddress settle_app_address();

} // namespace pavo::shell
