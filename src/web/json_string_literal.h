#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pavo::web {

// The text as a JSON string literal (RFC 8259), ready to paste into a script:
// quotes and backslashes escaped, the short escapes for \b \f \n \r \t,
// "\u00xx" (lower-case hex) for the other control characters, everything else
// copied as is (no escape for "/" or for non-ASCII). Absent when the text is
// not valid UTF-8, since no literal could carry it faithfully.
std::optional<std::string> json_string_literal(std::string_view text);

} // namespace pavo::web
