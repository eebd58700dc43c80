#pragma once

#include <string_view>

namespace pavo::runtime::notification {

// Whether the text is an RFC 3339 date and time (the ISO 8601 form that
// JavaScript's Date.prototype.toISOString writes): "2025-01-31T09:30:00Z",
// with optional fractions of a second and a "Z" or "+hh:mm" offset. Days are
// checked against their month, leap years included.
bool is_rfc3339_date_time(std::string_view text);

} // namespace pavo::runtime::notification
