#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pavo::runtime::bridge {

// HTTP header names compare without regard to ASCII case.
bool same_header_name(std::string_view a, std::string_view b);

// A callback identifier: decimal digits only (no sign, no space), at most 2^32 - 1.
std::optional<std::uint32_t> parse_callback_id(std::string_view text);

// The media type of a Content-Type value, without parameters or surrounding
// space, in lower case ("Application/JSON; charset=utf-8" gives "application/json").
std::string_view media_type(std::string_view content_type, char (&lowered)[64]);

} // namespace pavo::runtime::bridge
