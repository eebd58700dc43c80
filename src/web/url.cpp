/*
 * Keeps a URL as one serialized string plus a layout of offsets into it. Parsing tries
 * parse_simple_url first and otherwise builds a record with basic_parse, which from_record
 * serializes while filling in the layout. Getters cut slices out of the string; setters parse it
 * back into a record, change that and serialize again through update. String and layout are
 * replaced together, since offsets from one serialization mean nothing in another.
 */
#include "web/url.h"

#include "web/percent_encoding.h"
#include "web/url_parser.h"
#include "web/url_record.h"
#include "web/url_simple_parser.h"
#include "web/utf8.h"

#include <algorithm>

namespace pavo::web {

namespace {

    // "file" is not listed, so its origin is "null" even when the URL has a host.
    constexpr std::string_view tuple_origin_schemes[] = { "ftp", "http", "https", "ws", "wss" };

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

// The base is read only during the call and is not consulted when the simple parser accepts the
// input. If the base gives no record, the input is parsed as though there were no base.
std::expected<Url, UrlError> Url::parse(std::string_view input, Url const* base)
{
    // Most URLs a shell meets are already in their serialized form, or close
    // to it: those are written out in one pass, without the URL record.
    if (auto simple = parse_simple_url(input))
        return Url(std::move(simple->href), simple->layout);
    if (base) {
        auto const base_record = base->record();
        // The parser gets a pointer into the local optional, so base_record has to outlive this
        // call.
        auto record = basic_parse(input, base_record ? &*base_record : nullptr);
        if (!record)
            return std::unexpected(record.error());
        return from_record(*record);
    }
    auto record = basic_parse(input, nullptr);
    if (!record)
        return std::unexpected(record.error());
    return from_record(*record);
}

std::expected<Url, UrlError> Url::from_record(UrlRecord const& record)
{
    UrlLayout layout;
    std::string href = serialize_url(record, &layout);
    // The limit applies to the serialized length, which encoding can make longer than the input.
    // The setters also end up here, which is how an oversized change gets refused.
    if (href.size() > max_url_length)
        return std::unexpected(UrlError::Overflow);
    return Url(std::move(href), layout);
}

// The setters work on the URL record, which reading the serialization back
// gives: serializing a record and parsing the result changes nothing.
std::optional<UrlRecord> Url::record() const
{
    auto record = basic_parse(m_href, nullptr);
    return record ? std::optional(std::move(*record)) : std::nullopt;
}

// Setters change a copy so that a URL whose serialization would grow past the
// limit stays as it was; other failures keep what the parser changed before
// failing, as the URL API does.
template<class Change> void Url::update(Change change)
{
    // The change runs on a fresh record, and *this is assigned only once from_record has
    // succeeded.
    auto changed = record();
    if (!changed)
        return;
    change(*changed);
    if (auto url = from_record(*changed))
        *this = std::move(*url);
}

std::uint32_t Url::path_end() const
{
    return std::min({ m_layout.query_start, m_layout.fragment_start, static_cast<std::uint32_t>(m_href.size()) });
}

std::string const& Url::href() const
{
    return m_href;
}

std::string Url::origin() const
{
    std::string_view const scheme = this->scheme();
    if (scheme == "blob") {
        // A blob URL's origin is that of the URL its path holds, for web URLs.
        auto const inner = Url::parse(components().pathname);
        if (inner && (inner->scheme() == "http" || inner->scheme() == "https"))
            return inner->origin();
        return "null";
    }
    if (m_layout.host_type == HostType::None
        || std::ranges::find(tuple_origin_schemes, scheme) == std::end(tuple_origin_schemes))
        return "null";
    std::string out(scheme);
    out += "://";
    out += host();
    return out;
}

std::string Url::protocol() const
{
    return std::string(scheme()) + ":";
}

// The view points into m_href, so it must not be used after a setter has changed the URL.
std::string_view Url::scheme() const
{
    return slice(0, m_layout.scheme_end);
}

std::string Url::username() const
{
    return std::string(components().username);
}

std::string Url::password() const
{
    return std::string(components().password);
}

std::string Url::host() const
{
    if (m_layout.host_type == HostType::None)
        return {};
    return std::string(slice(m_layout.host_start, m_layout.path_start));
}

std::string Url::hostname() const
{
    return std::string(slice(m_layout.host_start, m_layout.host_end));
}

std::string Url::port() const
{
    return std::string(components().port);
}

std::string Url::pathname() const
{
    return std::string(components().pathname);
}

std::string Url::search() const
{
    // An empty query and an absent one both give "" here; hash() treats fragments the same way.
    auto const query = components().search;
    return query.empty() ? std::string() : "?" + std::string(query);
}

std::string Url::hash() const
{
    auto const fragment = components().hash;
    return fragment.empty() ? std::string() : "#" + std::string(fragment);
}

UrlComponents Url::components() const
{
    auto const size = static_cast<std::uint32_t>(m_href.size());
    UrlLayout const& at = m_layout;
    UrlComponents components {
        .protocol = scheme(),
        .username = {},
        .password = {},
        .hostname = slice(at.host_start, at.host_end),
        .port = {},
        .pathname = slice(at.path_start, path_end()),
        .search = {},
        .hash = {},
    };
    // The + 3 skips "://", which is there only when the URL has a host.
    if (at.host_type != HostType::None) {
        components.username = slice(at.scheme_end + 3, at.username_end);
        // A password sits between the ":" after the username and the "@".
        if (at.username_end + 1 < at.host_start)
            components.password = slice(at.username_end + 1, at.host_start - 1);
        if (at.port)
            components.port = slice(at.host_end + 1, at.path_start);
    }
    if (at.query_start != UrlLayout::absent)
        components.search = slice(at.query_start + 1, std::min(at.fragment_start, size));
    if (at.fragment_start != UrlLayout::absent)
        components.hash = slice(at.fragment_start + 1, size);
    return components;
}

bool Url::has_host() const
{
    return m_layout.host_type != HostType::None;
}

bool Url::is_special() const
{
    return is_special_scheme(scheme());
}

std::optional<std::uint16_t> Url::port_number() const
{
    return m_layout.port;
}

void Url::set_protocol(std::string_view value)
{
    // The added ":" ends the scheme for the parser when the value comes without one, as in
    // "https".
    std::string const input = std::string(value) + ":";
    update([&](UrlRecord& url) { (void)basic_parse(input, url, ParserState::SchemeStart); });
}

void Url::set_username(std::string_view value)
{
    if (m_layout.host_type == HostType::None || m_layout.host_type == HostType::Empty || scheme() == "file")
        return;
    // Sanitizing comes first because percent_encode expects valid UTF-8. The Userinfo set then
    // encodes the delimiters, so "a:b@c" is stored as "a%3Ab%40c" and cannot run into the password
    // or host.
    update([&](UrlRecord& url) { url.username = percent_encode(utf8_sanitize(value), EncodeSet::Userinfo); });
}

void Url::set_password(std::string_view value)
{
    if (m_layout.host_type == HostType::None || m_layout.host_type == HostType::Empty || scheme() == "file")
        return;
    update([&](UrlRecord& url) { url.password = percent_encode(utf8_sanitize(value), EncodeSet::Userinfo); });
}

void Url::set_host(std::string_view value)
{
    if (m_layout.opaque_path)
        return;
    update([&](UrlRecord& url) { (void)basic_parse(value, url, ParserState::HostAndPort); });
}

void Url::set_hostname(std::string_view value)
{
    if (m_layout.opaque_path)
        return;
    update([&](UrlRecord& url) { (void)basic_parse(value, url, ParserState::Hostname); });
}

void Url::set_port(std::string_view value)
{
    if (m_layout.host_type == HostType::None || m_layout.host_type == HostType::Empty || scheme() == "file")
        return;
    // An empty value removes the port; other text goes to the parser, whose result is ignored
    // because update keeps whatever it changed.
    update([&](UrlRecord& url) {
        if (value.empty())
            url.port.reset();
        else
            (void)basic_parse(value, url, ParserState::Port);
    });
}

void Url::set_pathname(std::string_view value)
{
    if (m_layout.opaque_path)
        return;
    update([&](UrlRecord& url) {
        // The parser adds segments to the path it is given, so the old ones have to go first.
        url.path.segments.clear();
        (void)basic_parse(value, url, ParserState::PathStart);
    });
}

void Url::set_search(std::string_view value)
{
    // An empty value removes the query, while "?" alone leaves one that is present but empty.
    update([&](UrlRecord& url) {
        if (value.empty()) {
            url.query.reset();
            return;
        }
        // The query must exist before parsing in this state, which adds to it; starting from an
        // empty string also drops the old text.
        url.query = std::string();
        (void)basic_parse(without_prefix(value, '?'), url, ParserState::Query);
    });
}

void Url::set_hash(std::string_view value)
{
    // Works as set_search does: "" removes the fragment, and "#a" and "a" set the same one.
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
