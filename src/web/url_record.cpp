/*
 * Answers questions about URL schemes from a small table and writes URL records back to text. The
 * serializer appends the components in their fixed order to one string and notes the offset of
 * each as it goes, so a caller can later cut components out of the text without parsing it again.
 * It validates and encodes nothing: the record's texts are copied as they stand.
 */
#include "web/url_record.h"

#include <array>
#include <utility>

namespace pavo::web {

namespace {

    struct SpecialScheme {
        std::string_view name;
        std::optional<std::uint16_t> port;
    };

    constexpr std::array<SpecialScheme, 6> special_schemes { {
        { "ftp", 21 },
        { "file", std::nullopt },
        { "http", 80 },
        { "https", 443 },
        { "ws", 80 },
        { "wss", 443 },
    } };

} // namespace

bool is_special_scheme(std::string_view scheme)
{
    // The comparison is exact, so the scheme must already be in lower case.
    for (auto const& special : special_schemes) {
        if (special.name == scheme)
            return true;
    }
    return false;
}

// An empty result has two meanings: "file", which is special but has no port, and a scheme that is
// not in the table.
std::optional<std::uint16_t> default_port(std::string_view scheme)
{
    for (auto const& special : special_schemes) {
        if (special.name == scheme)
            return special.port;
    }
    return std::nullopt;
}

bool UrlRecord::is_special() const
{
    return is_special_scheme(scheme);
}

bool UrlRecord::cannot_have_username_password_port() const
{
    return !host || std::holds_alternative<EmptyHost>(*host) || scheme == "file";
}

std::string serialize_path(UrlPath const& path)
{
    if (path.opaque)
        return path.opaque_text;
    std::string out;
    // The slash goes before each segment, so "a" and an empty segment give "/a/", and an empty
    // list gives an empty text.
    for (auto const& segment : path.segments) {
        out.push_back('/');
        out += segment;
    }
    return out;
}

std::string serialize_url(UrlRecord const& url, UrlLayout* layout)
{
    // Stands in when the caller wants no layout, so that the offsets below can be written without
    // a check each time.
    UrlLayout unused;
    UrlLayout& at = layout ? *layout : unused;
    auto const here = [](std::string const& out) { return static_cast<std::uint32_t>(out.size()); };

    // The estimate only sizes the reservation; a low one costs a reallocation and leaves the text
    // unchanged. The 16 bytes cover the separators and the port: "://", ":", "@" and ":65535" take
    // 11.
    std::size_t estimate = url.scheme.size() + url.username.size() + url.password.size() + 16;
    if (url.host) {
        if (auto const* domain = std::get_if<DomainHost>(&*url.host))
            estimate += domain->ascii.size();
        else if (auto const* opaque = std::get_if<OpaqueHost>(&*url.host))
            estimate += opaque->text.size();
        else
            estimate += 41;
    }
    estimate += url.path.opaque ? url.path.opaque_text.size() : 0;
    for (auto const& segment : url.path.segments)
        estimate += segment.size() + 1;
    estimate += url.query ? url.query->size() + 1 : 0;
    estimate += url.fragment ? url.fragment->size() + 1 : 0;

    std::string out;
    out.reserve(estimate);
    out += url.scheme;
    at.scheme_end = here(out);
    out.push_back(':');
    if (url.host) {
        out += "//";
        // Without credentials this value stays and equals the host start, which marks the username
        // as empty.
        at.username_end = here(out);
        if (url.includes_credentials()) {
            out += url.username;
            at.username_end = here(out);
            if (!url.password.empty()) {
                out.push_back(':');
                out += url.password;
            }
            out.push_back('@');
        }
        at.host_start = here(out);
        // Each overload appends the host and then yields its type through the comma operator. A
        // new host alternative needs an overload here, or std::visit does not compile.
        struct Appender {
            std::string& out;
            HostType operator()(DomainHost const& h) const { return out += h.ascii, HostType::Domain; }
            HostType operator()(Ipv4Host const& h) const { return out += serialize_host(h), HostType::Ipv4; }
            HostType operator()(Ipv6Host const& h) const { return out += serialize_host(h), HostType::Ipv6; }
            HostType operator()(OpaqueHost const& h) const { return out += h.text, HostType::Opaque; }
            HostType operator()(EmptyHost const&) const { return HostType::Empty; }
        };
        at.host_type = std::visit(Appender { out }, *url.host);
        at.host_end = here(out);
        // A port is written whenever the record has one, even the scheme's default.
        if (url.port) {
            out.push_back(':');
            out += std::to_string(*url.port);
        }
    } else {
        at.username_end = at.host_start = at.host_end = here(out);
        at.host_type = HostType::None;
    }
    at.port = url.port;
    // Without this, a path starting with an empty segment would read back as a host.
    if (!url.host && !url.path.opaque && url.path.segments.size() > 1 && url.path.segments.front().empty())
        out += "/.";
    // Taken after the "/." so that those two bytes belong to neither host nor path: scheme "x"
    // with an empty segment and "a" gives "x:/.//a", host end 2 and path start 4.
    at.path_start = here(out);
    at.opaque_path = url.path.opaque;
    if (url.path.opaque) {
        out += url.path.opaque_text;
    } else {
        // Must give the same text as serialize_path().
        for (auto const& segment : url.path.segments) {
            out.push_back('/');
            out += segment;
        }
    }
    // Absent differs from empty: an empty query still writes "?" and has an offset, which points
    // at the "?" itself. The fragment works alike.
    at.query_start = UrlLayout::absent;
    if (url.query) {
        at.query_start = here(out);
        out.push_back('?');
        out += *url.query;
    }
    at.fragment_start = UrlLayout::absent;
    if (url.fragment) {
        at.fragment_start = here(out);
        out.push_back('#');
        out += *url.fragment;
    }
    return out;
}

} // namespace pavo::web
