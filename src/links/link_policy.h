#pragma once

#include "config/product.h"
#include "web/url.h"

#include <array>
#include <string_view>

namespace pavo::links {

// The two hosts that always stay in the window, in this order: the host of the
// application URL and the host of the authentication backend. Either may be
// empty, and an empty one matches nothing.
struct OwnHosts {
    std::string_view application;
    std::string_view auth_backend;
};

// Exact matches that open outside although the product's web domain would keep them.
inline constexpr auto SHORT_LINK_HOSTS = config::product::short_link_hosts;

// Exact matches that stay: local development servers, on any port.
inline constexpr std::array<std::string_view, 3> LOOPBACK_HOSTS = { "localhost", "127.0.0.1", "[::1]" };

// Domain matches that stay: the product's own domains.
inline constexpr std::array<std::string_view, 2> OWN_DOMAINS
    = { config::product::web_domain, config::product::preview_domain };

// Domain matches that stay: the sign-in and payment providers the flows pass through.
inline constexpr auto PROVIDER_DOMAINS = config::product::provider_domains;

// True when `host` is `domain` or one of its subdomains, byte for byte.
bool matches_domain(std::string_view host, std::string_view domain);

// The verdict for one URL: true opens it outside (the system's handler), false
// lets it load in the window. Only the host decides; every input has a verdict.
bool should_open_outside(std::string_view url_text, OwnHosts own_hosts);
// The same verdict for a URL already parsed, so that a navigation is parsed once.
bool should_open_outside(web::Url const& url, OwnHosts own_hosts);

} // namespace pavo::links
