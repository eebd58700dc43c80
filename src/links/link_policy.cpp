/*
 * Sorts URLs into those that load in the window and those that open outside, through a chain of
 * host tests in which the first match decides. The text overload parses and passes on to the
 * other; text that does not parse opens outside, as does any scheme but http and https.
 */
#include "links/link_policy.h"

#include "web/url.h"

#include <algorithm>

namespace pavo::links {
namespace {

    bool equals_ignoring_ascii_case(std::string_view a, std::string_view b)
    {
        // Folds A to Z only, whatever the locale; other bytes must be equal as they are.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
    }

    template<std::size_t N> bool equals_any(std::string_view host, std::array<std::string_view, N> const& table)
    {
        return std::ranges::find(table, host) != table.end();
    }

    template<std::size_t N> bool domain_matches_any(std::string_view host, std::array<std::string_view, N> const& table)
    {
        return std::ranges::any_of(table, [&](std::string_view domain) { return matches_domain(host, domain); });
    }

} // namespace

bool matches_domain(std::string_view host, std::string_view domain)
{
    if (host == domain)
        return true;
    // Sizes are unsigned: without this check the index below could wrap around for a host no
    // longer than the domain.
    if (host.size() <= domain.size())
        return false;
    if (!host.ends_with(domain))
        return false;
    // The suffix must start at a label boundary. For "app.pavo.ai" and "pavo.ai" the index is 11 -
    // 7 - 1 = 3, a dot, so it matches; for "notpavo.ai" it is 2, a "t", so it does not.
    return host[host.size() - domain.size() - 1] == '.';
}

bool should_open_outside(std::string_view url_text, OwnHosts own_hosts)
{
    auto const url = web::Url::parse(url_text);
    return !url || should_open_outside(*url, own_hosts);
}

bool should_open_outside(web::Url const& url, OwnHosts own_hosts)
{
    if (url.scheme() != "http" && url.scheme() != "https")
        return true;
    if (!url.has_host())
        return true;

    // The hosts of http and https URLs are domains or IP addresses, which the
    // parser writes in lower case, as the tables are. The own hosts come from
    // the caller and are compared without regard to case.
    std::string_view const host = url.components().hostname;
    if (equals_ignoring_ascii_case(host, own_hosts.application))
        return false;
    if (equals_ignoring_ascii_case(host, own_hosts.auth_backend))
        return false;
    // Must come before the own domains: "go.pavo.ai" is a subdomain of "pavo.ai" and would
    // otherwise stay in the window.
    if (equals_any(host, SHORT_LINK_HOSTS))
        return true;
    if (equals_any(host, LOOPBACK_HOSTS))
        return false;
    if (domain_matches_any(host, OWN_DOMAINS))
        return false;
    if (domain_matches_any(host, PROVIDER_DOMAINS))
        return false;
    return true;
}

} // namespace pavo::links
