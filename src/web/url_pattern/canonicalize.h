#pragma once

#include <expected>
#include <string>
#include <string_view>

// Each function canonicalises a piece of a pattern's fixed text the way the
// URL parser would canonicalise that part of a URL, so that a pattern written
// "HTTPS://EXAMPLE.com/a b" compares equal to what URLs give.
namespace pavo::web::url_pattern {

using Canonical = std::expected<std::string, std::string>;

Canonical canonicalize_protocol(std::string_view value);
Canonical canonicalize_username(std::string_view value);
Canonical canonicalize_password(std::string_view value);
Canonical canonicalize_hostname(std::string_view value);
// The host of a URL whose scheme is not special: kept as written, percent-encoded.
Canonical canonicalize_opaque_hostname(std::string_view value);
Canonical canonicalize_ipv6_hostname(std::string_view value);
Canonical canonicalize_port(std::string_view value);
Canonical canonicalize_pathname(std::string_view value);
Canonical canonicalize_opaque_pathname(std::string_view value);
Canonical canonicalize_search(std::string_view value);
Canonical canonicalize_hash(std::string_view value);

} // namespace pavo::web::url_pattern
