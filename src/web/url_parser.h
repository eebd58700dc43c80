#pragma once

#include "web/url.h"
#include "web/url_record.h"

#include <expected>
#include <string_view>

namespace pavo::web {

// The states of the basic URL parser that the URL API setters start in.
enum class ParserState {
    SchemeStart,
    Scheme,
    NoScheme,
    SpecialRelativeOrAuthority,
    PathOrAuthority,
    Relative,
    RelativeSlash,
    SpecialAuthoritySlashes,
    SpecialAuthorityIgnoreSlashes,
    Authority,
    HostAndPort, // the host state, which goes on to a port
    Hostname,
    Port,
    File,
    FileSlash,
    FileHost,
    PathStart,
    Path,
    OpaquePath,
    Query,
    Fragment,
};

// The longest input, and the longest serialization, that a URL may have.
inline constexpr std::size_t max_url_length = 0xFFFF'FFFF;

// The basic URL parser without a state override: input is any bytes.
std::expected<UrlRecord, UrlError> basic_parse(std::string_view input, UrlRecord const* base);

// The basic URL parser with a state override, changing url in place. As in the
// Standard, a failure may leave the changes made before it.
std::expected<void, UrlError> basic_parse(std::string_view input, UrlRecord& url, ParserState state_override);

} // namespace pavo::web
