#include "links/link_policy.h"

#include "web/url.h"

#include <algorithm>
#include <string>

namespace pavo::links {
namespace {

    std::string ascii_lowercase(std::string_view text)
    {
        std::string lowered(text);
        for (char& c : lowered) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return lowered;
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
    if (host.size() <= domain.size())
        return false;
    if (!host.ends_with(domain))
        return false;
    return host[host.size() - domain.size() - 1] == '.';
}

bool should_open_outside(std::string_view url_text, OwnHosts own_hosts)
{
    auto const url = web::Url::parse(url_text);
    if (!url)
        return true;
    if (url->scheme() != "http" && url->scheme() != "https")
        return true;
    if (!url->has_host())
        return true;

    // The parser already lower-cases domains; this also covers what it leaves
    // alone, so that the tables' lower-case entries compare byte for byte.
    std::string const host = ascii_lowercase(url->hostname());
    if (host == ascii_lowercase(own_hosts.application))
        return false;
    if (host == ascii_lowercase(own_hosts.auth_backend))
        return false;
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
