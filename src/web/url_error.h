#pragma once

#include <string_view>

namespace pavo::web {

// Why a text is not a URL. The names are the ones the shell's fatal start-up
// message shows, mapped from the URL Standard's validation errors that fail.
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

} // namespace pavo::web
