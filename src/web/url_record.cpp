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
    for (auto const& special : special_schemes) {
        if (special.name == scheme)
            return true;
    }
    return false;
}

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
    for (auto const& segment : path.segments) {
        out.push_back('/');
        out += segment;
    }
    return out;
}

std::string serialize_url(UrlRecord const& url)
{
    std::string out = url.scheme;
    out.push_back(':');
    if (url.host) {
        out += "//";
        if (url.includes_credentials()) {
            out += url.username;
            if (!url.password.empty()) {
                out.push_back(':');
                out += url.password;
            }
            out.push_back('@');
        }
        out += serialize_host(*url.host);
        if (url.port) {
            out.push_back(':');
            out += std::to_string(*url.port);
        }
    }
    // Without this, a path starting with an empty segment would read back as a host.
    if (!url.host && !url.path.opaque && url.path.segments.size() > 1 && url.path.segments.front().empty())
        out += "/.";
    out += serialize_path(url.path);
    if (url.query) {
        out.push_back('?');
        out += *url.query;
    }
    if (url.fragment) {
        out.push_back('#');
        out += *url.fragment;
    }
    return out;
}

} // namespace pavo::web
