#pragma once

#include "web/host.h"
#include "web/url_layout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pavo::web {

// A URL's path: either opaque (one text, for "mailto:x") or a list of segments.
struct UrlPath {
    bool opaque = false;
    std::string opaque_text;
    std::vector<std::string> segments;
};

// The URL Standard's URL record; every text in it is already percent-encoded ASCII.
struct UrlRecord {
    std::string scheme;
    std::string username;
    std::string password;
    std::optional<Host> host;
    std::optional<std::uint16_t> port;
    UrlPath path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    bool is_special() const;
    bool includes_credentials() const { return !username.empty() || !password.empty(); }
    bool cannot_have_username_password_port() const;
};

std::optional<std::uint16_t> default_port(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

std::string serialize_path(UrlPath const& path);
// The serialization; with a layout, also where each component went in it.
std::string serialize_url(UrlRecord const& url, UrlLayout* layout = nullptr);

} // namespace pavo::web
