#pragma once

#include <string>
#include <string_view>

namespace pavo::runtime::single_instance {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// Valid UTF-8 is kept as it is; each maximal invalid sequence becomes U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

} // namespace pavo::runtime::single_instance
