#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::runtime::bridge {

// Deeper values are refused before parsing: the parser and the value's
// destructor both recurse once per level, and a page controls the text.
inline constexpr std::size_t max_json_depth = 128;

// Parses a JSON text (RFC 8259, UTF-8) without letting an exception out; the
// error is a sentence for a developer.
std::expected<nlohmann::json, std::string> parse_json(std::string_view text);

// A parsed text and the members its objects gave more than once, each as a
// JSON pointer (RFC 6901) to the repeated member, in the order they were met.
// The value keeps the last of the repeats, as parse_json does.
struct ParsedJson {
    nlohmann::json value;
    std::vector<std::string> repeated_members;
};

// parse_json, noting repeated members: a value keeps only one of them, so a
// repeat must be seen while the text is read or not at all.
std::expected<ParsedJson, std::string> parse_json_noting_repeats(std::string_view text);

// The JSON text of a value. Never fails: bytes that are not UTF-8 (a command
// name from a page is any bytes) become U+FFFD.
std::string to_json_text(nlohmann::json const& value);

} // namespace pavo::runtime::bridge
