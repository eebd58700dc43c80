#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <expected>
#include <span>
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
// repeat must be seen while the text is read or not at all. `max_depth` is for
// a text read apart from the value it is part of: the whole may be no deeper
// than max_json_depth.
std::expected<ParsedJson, std::string> parse_json_noting_repeats(
    std::string_view text, std::size_t max_depth = max_json_depth);

// Rewrites, in place, each escape of a lone surrogate ("\ud83d" without its
// other half, as a JavaScript string may hold and JSON.stringify writes it)
// into "\ufffd": the web platform sends such strings with U+FFFD in their
// place (as TextEncoder does), and a JSON reader refuses them. Only escapes
// are touched, inside or outside strings; returns whether any was.
bool replace_lone_surrogate_escapes(std::span<char> text);

// Whether the text may hold such an escape: a cheap test before a copy.
bool may_hold_surrogate_escapes(std::string_view text);

// The JSON text of a value. Never fails: bytes that are not UTF-8 (a command
// name from a page is any bytes) become U+FFFD.
std::string to_json_text(nlohmann::json const& value);

// Whether a JSON text means the same written into a script as a literal as it
// does to JSON.parse, at a cost worth paying. A member named `__proto__` would
// become the object's prototype; and past 64 KiB, compiling the literal into
// code (which WebKit does for every script with the inspector on) takes far
// longer than JSON.parse reading the same text.
bool reads_as_script_literal(std::string_view json_text);

// `JSON.parse("…")` of the text, as a script expression, for a script that
// runs in the bridge's world, whose JSON.parse no page can replace.
std::string json_parse_expression(std::string_view json_text);

// A script expression whose value is what JSON.parse makes of the text: the
// text itself where it reads as a literal, json_parse_expression otherwise.
std::string script_expression(std::string_view json_text);

} // namespace pavo::runtime::bridge
