#pragma once

#include "web/url_error.h"
#include "web/url_layout.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pavo::web {

struct UrlRecord;

// The URL API's components as views, without the copies its getters make:
// search and hash without their "?" and "#", protocol without its ":". The
// views point into the URL they came from and last until it changes.
struct UrlComponents {
    std::string_view protocol;
    std::string_view username;
    std::string_view password;
    std::string_view hostname;
    std::string_view port;
    std::string_view pathname;
    std::string_view search;
    std::string_view hash;
};

// A URL record of the WHATWG URL Standard. Parsing is the basic URL parser;
// the accessors are the Standard's URL API (the getters return what a browser's
// `new URL(...)` returns for the same input).
class Url {
public:
    static std::expected<Url, UrlError> parse(std::string_view input, Url const* base = nullptr);

    std::string const& href() const; // the serialization
    std::string origin() const; // "null" for opaque origins
    std::string protocol() const; // scheme + ":"
    std::string_view scheme() const;
    std::string username() const;
    std::string password() const;
    std::string host() const; // serialized host, then ":" port when there is one
    std::string hostname() const; // serialized host; empty when there is none
    std::string port() const; // empty when the port is null (or the scheme's default)
    std::string pathname() const;
    std::string search() const; // "" or "?" + query
    std::string hash() const; // "" or "#" + fragment

    UrlComponents components() const;

    bool has_host() const;
    bool is_special() const;
    // The port as port() gives it: none when it is absent or the scheme's default.
    std::optional<std::uint16_t> port_number() const;

    // The URL API setters: each runs the basic URL parser with the matching
    // state override and leaves the URL unchanged where the Standard says so.
    void set_protocol(std::string_view value);
    void set_username(std::string_view value);
    void set_password(std::string_view value);
    void set_host(std::string_view value);
    void set_hostname(std::string_view value);
    void set_port(std::string_view value);
    void set_pathname(std::string_view value);
    void set_search(std::string_view value);
    void set_hash(std::string_view value);

    bool operator==(Url const& other) const { return href() == other.href(); }

private:
    Url(std::string href, UrlLayout layout)
        : m_href(std::move(href))
        , m_layout(layout)
    {
    }
    static std::expected<Url, UrlError> from_record(UrlRecord const& record);
    std::optional<UrlRecord> record() const;
    template<class Change> void update(Change change);
    std::string_view slice(std::uint32_t start, std::uint32_t end) const
    {
        return std::string_view(m_href).substr(start, end - start);
    }
    std::uint32_t path_end() const;

    // One string holds the whole URL; the layout says where each component is.
    std::string m_href;
    UrlLayout m_layout;
};

} // namespace pavo::web
