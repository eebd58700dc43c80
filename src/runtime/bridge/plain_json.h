#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pavo::runtime::bridge {

// The JSON a page's script sends nearly always: strings with no escape and no
// character outside ASCII, integers that fit in 64 bits, no member given twice,
// no deeper than `max_depth`. Such a text is read here into the very value the
// full reader makes, at a fraction of its cost; for any other text, valid or
// not, this stands aside (nothing) and the full reader judges it.
std::optional<nlohmann::json> read_plain_json(std::string_view text, std::size_t max_depth);

// Its counterpart: the text nlohmann's compact dump() writes for a value whose
// strings are all printable ASCII with nothing to escape, and which holds no
// binary value; nothing for any other value.
std::optional<std::string> write_plain_json(nlohmann::json const& value);

} // namespace pavo::runtime::bridge
