#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace pavo::web {

// Z85 (ZeroMQ RFC 32): every 4 bytes, read big-endian, become 5 characters of
// the 85-character alphabet, most significant digit first. Absent when the
// input length is not a multiple of 4, which the encoding cannot represent.
std::optional<std::string> z85_encode(std::span<std::byte const> bytes);

} // namespace pavo::web
