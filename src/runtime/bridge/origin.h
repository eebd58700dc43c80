#pragma once

#include "web/url.h"

#include <string>
#include <string_view>

namespace pavo::runtime::bridge {

// The scheme the shell serves its built-in pages on; pages there are the only
// local origin.
inline constexpr std::string_view shell_scheme = "pavo";

enum class OriginKind { Local, Remote };

// Only a scheme the shell serves itself is local; every http or https page,
// the hosted application's own included, is remote and matched by its URL.
inline OriginKind origin_kind(web::Url const& origin)
{
    return origin.scheme() == shell_scheme ? OriginKind::Local : OriginKind::Remote;
}

// Scheme, host and port, which tell one caller from another: unlike the URL
// Standard's origin, it is not "null" for the shell's own scheme.
inline std::string caller_origin(web::Url const& url)
{
    return std::string(url.scheme()) + "://" + url.host();
}

} // namespace pavo::runtime::bridge
