#pragma once

#include <string>
#include <string_view>

namespace pavo::web {

// Decodes bytes as UTF-8 the way the Encoding Standard does: every maximal
// invalid subsequence becomes one U+FFFD, and a byte-order mark is kept.
std::u32string utf8_decode(std::string_view bytes);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// Bytes made valid UTF-8 by the same decoding; returns the input when it already is.
std::string utf8_sanitize(std::string_view bytes);

void append_utf8(std::string& out, char32_t code_point);

std::string utf8_encode(std::u32string_view code_points);

} // namespace pavo::web
