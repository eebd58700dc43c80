#pragma once

#include "web/url.h"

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

} // namespace pavo::runtime::bridge
