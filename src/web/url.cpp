#include "web/url.h"

#include "web/percent_encoding.h"
#include "web/url_parser.h"
#include "web/utf8.h"

#include <algorithm>

namespace pavo::web {

namespace {

    constexpr std::string_view tuple_origin_schemes[] = { "ftp", "http", "https", "ws", "wss" };

    std::string origin_of(UrlRecord const& url)
    {
        if (url.scheme == "blob") {
            // A blob URL's origin is that of the URL its path holds, for web URLs.
            auto const inner = basic_parse(serialize_path(url.path), nullptr);
            if (inner && (inner->scheme == "http" || inner->scheme == "https"))
                return origin_of(*inner);
            return "null";
        }
        for (std::string_view const scheme : tuple_origin_schemes) {
            if (url.scheme == scheme && url.host) {
                std::string out = url.scheme + "://" + serialize_host(*url.host);
                if (url.port)
                    out += ":" + std::to_string(*url.port);
                return out;
            }
        }
        return "null";
    }

    std::string_view without_prefix(std::string_view value, char prefix)
    {
        if (!value.empty() && value.front() == prefix)
            value.remove_prefix(1);
        return value;
    }

} // namespace

std::string_view to_string(UrlError error)
{
    switch (error) {
    case UrlError::EmptyHost:
        return "EmptyHost";
    case UrlError::IdnaError:
        return "IdnaError";
    case UrlError::InvalidPort:
        return "InvalidPort";
    case UrlError::InvalidIpv4Address:
        return "InvalidIpv4Address";
    case UrlError::InvalidIpv6Address:
        return "InvalidIpv6Address";
    case UrlError::InvalidDomainCharacter:
        return "InvalidDomainCharacter";
    case UrlError::RelativeUrlWithoutBase:
        return "RelativeUrlWithoutBase";
    case UrlError::Overflow:
        return "Overflow";
    }
    return "Unknown";
}

std::expected<Url, UrlError> Url::parse(std::string_view input, Url const* base)
{
    auto record = basic_parse(input, base ? &base->m_record : nullptr);
    if (!record)
        return std::unexpected(record.error());
    std::string href = serialize_url(*record);
    if (href.size() > max_url_length)
        return std::unexpected(UrlError::Overflow);
    return Url(std::move(*record), std::move(href));
}

// Setters change a copy so that a URL whose serialization would grow past the
// limit stays as it was; other failures keep what the parser changed before
// failing, as the URL API does.
template<class Change> void Url::update(Change change)
{
    UrlRecord changed = m_record;
    change(changed);
    std::string href = serialize_url(changed);
    if (href.size() > max_url_length)
        return;
    m_record = std::move(changed);
    m_href = std::move(href);
}

std::string const& Url::href() const
{
    return m_href;
}

std::string Url::origin() const
{
    return origin_of(m_record);
}

std::string Url::protocol() const
{
    return m_record.scheme + ":";
}

std::string_view Url::scheme() const
{
    return m_record.scheme;
}

std::string Url::username() const
{
    return m_record.username;
}

std::string Url::password() const
{
    return m_record.password;
}

std::string Url::host() const
{
    if (!m_record.host)
        return {};
    std::string out = serialize_host(*m_record.host);
    if (m_record.port)
        out += ":" + std::to_string(*m_record.port);
    return out;
}

std::string Url::hostname() const
{
    return m_record.host ? serialize_host(*m_record.host) : std::string();
}

std::string Url::port() const
{
    return m_record.port ? std::to_string(*m_record.port) : std::string();
}

std::string Url::pathname() const
{
    return serialize_path(m_record.path);
}

std::string Url::search() const
{
    return m_record.query && !m_record.query->empty() ? "?" + *m_record.query : std::string();
}

std::string Url::hash() const
{
    return m_record.fragment && !m_record.fragment->empty() ? "#" + *m_record.fragment : std::string();
}

UrlComponents Url::components() const
{
    // The host, port and path are read off the serialization, where they stand
    // in order; the other components are stored as they are.
    std::string_view const href = m_href;
    auto optional_text
        = [](std::optional<std::string> const& text) { return text ? std::string_view(*text) : std::string_view(); };
    UrlComponents components {
        .protocol = m_record.scheme,
        .username = m_record.username,
        .password = m_record.password,
        .hostname = {},
        .port = {},
        .pathname = {},
        .search = optional_text(m_record.query),
        .hash = optional_text(m_record.fragment),
    };

    std::size_t path_start = m_record.scheme.size() + 1;
    if (m_record.host) {
        std::size_t host_start = path_start + 2;
        if (m_record.includes_credentials()) {
            host_start += m_record.username.size() + 1;
            if (!m_record.password.empty())
                host_start += m_record.password.size() + 1;
        }
        // No host may hold ":", "/", "?" or "#", except an IPv6 address's colons inside its brackets.
        std::size_t const host_end = href.substr(host_start).starts_with('[')
            ? href.find(']', host_start) + 1
            : std::min(href.find_first_of(":/?#", host_start), href.size());
        components.hostname = href.substr(host_start, host_end - host_start);
        path_start = host_end;
        if (m_record.port) {
            path_start = std::min(href.find_first_of("/?#", host_end), href.size());
            components.port = href.substr(host_end + 1, path_start - host_end - 1);
        }
    } else if (!m_record.path.opaque && m_record.path.segments.size() > 1 && m_record.path.segments.front().empty()) {
        // The serializer's "/." in front of such a path is not part of it.
        path_start += 2;
    }
    std::size_t path_end = href.size();
    if (m_record.fragment)
        path_end -= m_record.fragment->size() + 1;
    if (m_record.query)
        path_end -= m_record.query->size() + 1;
    components.pathname = href.substr(path_start, path_end - path_start);
    return components;
}

bool Url::has_host() const
{
    return m_record.host.has_value();
}

bool Url::is_special() const
{
    return m_record.is_special();
}

std::optional<std::uint16_t> Url::port_number() const
{
    return m_record.port;
}

void Url::set_protocol(std::string_view value)
{
    std::string const input = std::string(value) + ":";
    update([&](UrlRecord& url) { (void)basic_parse(input, url, ParserState::SchemeStart); });
}

void Url::set_username(std::string_view value)
{
    if (m_record.cannot_have_username_password_port())
        return;
    update([&](UrlRecord& url) { url.username = percent_encode(utf8_sanitize(value), EncodeSet::Userinfo); });
}

void Url::set_password(std::string_view value)
{
    if (m_record.cannot_have_username_password_port())
        return;
    update([&](UrlRecord& url) { url.password = percent_encode(utf8_sanitize(value), EncodeSet::Userinfo); });
}

void Url::set_host(std::string_view value)
{
    if (m_record.path.opaque)
        return;
    update([&](UrlRecord& url) { (void)basic_parse(value, url, ParserState::HostAndPort); });
}

void Url::set_hostname(std::string_view value)
{
    if (m_record.path.opaque)
        return;
    update([&](UrlRecord& url) { (void)basic_parse(value, url, ParserState::Hostname); });
}

void Url::set_port(std::string_view value)
{
    if (m_record.cannot_have_username_password_port())
        return;
    update([&](UrlRecord& url) {
        if (value.empty())
            url.port.reset();
        else
            (void)basic_parse(value, url, ParserState::Port);
    });
}

void Url::set_pathname(std::string_view value)
{
    if (m_record.path.opaque)
        return;
    update([&](UrlRecord& url) {
        url.path.segments.clear();
        (void)basic_parse(value, url, ParserState::PathStart);
    });
}

void Url::set_search(std::string_view value)
{
    update([&](UrlRecord& url) {
        if (value.empty()) {
            url.query.reset();
            return;
        }
        url.query = std::string();
        (void)basic_parse(without_prefix(value, '?'), url, ParserState::Query);
    });
}

void Url::set_hash(std::string_view value)
{
    update([&](UrlRecord& url) {
        if (value.empty()) {
            url.fragment.reset();
            return;
        }
        url.fragment = std::string();
        (void)basic_parse(without_prefix(value, '#'), url, ParserState::Fragment);
    });
}

} // namespace pavo::web
