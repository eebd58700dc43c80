#pragma once

#include "web/url_error.h"

#include <expected>
#include <string>
#include <string_view>

namespace pavo::web {

// Domain to ASCII, not strict: a UTF-8 domain becomes its lower-case ASCII
// form, or IdnaError, or InvalidDomainCharacter when the result holds a
// forbidden domain code point.
std::expected<std::string, UrlError> domain_to_ascii(std::string_view domain);

} // namespace pavo::web
