#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace pavo::web {

// Why a text is not a URL. The names are the ones the shell's fatal start-up
// message shows, mapped from the URL Standard's validation errors.
enum class UrlError {
    EmptyHost,
    IdnaError,
    InvalidPort,
    InvalidIpv4Address,
    InvalidIpv6Address,
    InvalidDomainCharacter,
    RelativeUrlWithoutBase,
    Overflow,
};

std::string_view to_string(UrlError error);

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

    bool has_host() const;
    bool is_special() const;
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
    Url() = default;
    // The representation is the URL helper's choice; see url.cpp.
    struct Record;
    std::string m_href;
};

} // namespace pavo::web
