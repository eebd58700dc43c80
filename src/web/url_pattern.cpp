/*
 * Compiles a URL pattern into eight components and tests a URL's parts against them. A constructor
 * string is first split into an Init, and both ways then meet in the same compile step, which
 * fills gaps with "*", strips delimiters and pairs each component with its canonicalizer. The
 * protocol goes first because it decides how hostname and pathname are compiled. The first
 * component that fails ends the work with its error.
 */
#include "web/url_pattern.h"

#include "web/url_pattern/canonicalize.h"

namespace pavo::web {

using namespace url_pattern;

namespace {

    std::string strip_prefix(std::string value, char c)
    {
        if (!value.empty() && value.front() == c)
            value.erase(0, 1);
        return value;
    }

    std::string strip_suffix(std::string value, char c)
    {
        if (!value.empty() && value.back() == c)
            value.pop_back();
        return value;
    }

    // Compares the pattern text as written, so a protocol such as "http{s}?" equals none of these
    // schemes and its port is kept.
    bool is_default_port(std::string_view scheme, std::string_view port)
    {
        if (scheme == "http" || scheme == "ws")
            return port == "80";
        if (scheme == "https" || scheme == "wss")
            return port == "443";
        if (scheme == "ftp")
            return port == "21";
        return false;
    }

    // "[::1]", and the same bracket behind a group or an escape, is an IPv6
    // address, which the host parser would refuse piece by piece.
    bool is_ipv6_hostname_pattern(std::string_view hostname)
    {
        // Guards the look at the second character below; a lone "[" cannot hold an address either.
        if (hostname.size() < 2)
            return false;
        return hostname[0] == '[' || ((hostname[0] == '{' || hostname[0] == '\\') && hostname[1] == '[');
    }

} // namespace

std::expected<UrlPattern, std::string> UrlPattern::compile(std::string_view constructor_string)
{
    auto init = parse_constructor_string(constructor_string);
    if (!init)
        return std::unexpected(init.error());
    if (!init->protocol)
        return std::unexpected("URL pattern \"" + std::string(constructor_string)
            + "\" is relative: it names no protocol and there is no base URL");
    return compile(*init);
}

std::expected<UrlPattern, std::string> UrlPattern::compile(Init const& init)
{
    auto value = [](std::optional<std::string> const& component) { return component.value_or("*"); };
    // The colon has to go before the port check, which knows "https" but not "https:".
    std::string protocol = init.protocol ? strip_suffix(*init.protocol, ':') : "*";
    std::string port = value(init.port);
    // The URL parser stores a default port as none, so "https" with "443" has to ask for an empty
    // port to match such URLs.
    if (is_default_port(protocol, port))
        port.clear();
    std::string hostname = value(init.hostname);

    auto protocol_component = Component::compile(protocol, canonicalize_protocol, default_options);
    if (!protocol_component)
        return std::unexpected(protocol_component.error());
    auto username = Component::compile(value(init.username), canonicalize_username, default_options);
    if (!username)
        return std::unexpected(username.error());
    auto password = Component::compile(value(init.password), canonicalize_password, default_options);
    if (!password)
        return std::unexpected(password.error());
    // Hosts of special schemes are domains (lower-cased, IDNA); the others
    // are opaque and keep their case, as the URL parser treats them.
    bool special = protocol_component->matches_special_scheme();
    // The bracket check comes first, so an IPv6 pattern is treated alike under special and other
    // schemes.
    auto hostname_component = Component::compile(hostname,
        is_ipv6_hostname_pattern(hostname) ? canonicalize_ipv6_hostname
            : special                      ? canonicalize_hostname
                                           : canonicalize_opaque_hostname,
        hostname_options);
    if (!hostname_component)
        return std::unexpected(hostname_component.error());
    auto port_component = Component::compile(port, canonicalize_port, default_options);
    if (!port_component)
        return std::unexpected(port_component.error());
    // Under a special scheme the pathname is compiled with the options for paths; otherwise it is
    // taken as opaque text with the default ones.
    auto pathname = special ? Component::compile(value(init.pathname), canonicalize_pathname, pathname_options)
                            : Component::compile(value(init.pathname), canonicalize_opaque_pathname, default_options);
    if (!pathname)
        return std::unexpected(pathname.error());
    auto search
        = Component::compile(init.search ? strip_prefix(*init.search, '?') : "*", canonicalize_search, default_options);
    if (!search)
        return std::unexpected(search.error());
    auto hash = Component::compile(init.hash ? strip_prefix(*init.hash, '#') : "*", canonicalize_hash, default_options);
    if (!hash)
        return std::unexpected(hash.error());

    // Reached only when all eight have compiled, so a pattern is never built with a part missing.
    return UrlPattern(Components {
        std::move(*protocol_component),
        std::move(*username),
        std::move(*password),
        std::move(*hostname_component),
        std::move(*port_component),
        std::move(*pathname),
        std::move(*search),
        std::move(*hash),
    });
}

// Each component has to match, and the first that does not ends the test.
bool UrlPattern::test(UrlComponents const& url) const
{
    auto const& c = *m_components;
    return c.protocol.matches(url.protocol) && c.hostname.matches(url.hostname) && c.port.matches(url.port)
        && c.pathname.matches(url.pathname) && c.username.matches(url.username) && c.password.matches(url.password)
        && c.search.matches(url.search) && c.hash.matches(url.hash);
}

} // namespace pavo::web
