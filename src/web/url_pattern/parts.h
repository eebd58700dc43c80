#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::web::url_pattern {

enum class PartType { FixedText, Regexp, SegmentWildcard, FullWildcard };
enum class Modifier { None, Optional, ZeroOrMore, OneOrMore };

struct Part {
    PartType type;
    std::string value; // the fixed text, or the regular expression of a Regexp part
    Modifier modifier = Modifier::None;
    std::string name;
    std::string prefix;
    std::string suffix;

    bool operator==(Part const&) const = default;
};

// The per-component settings: a segment wildcard stops at the delimiter, and
// the prefix code point is the one a named group swallows before its name.
struct Options {
    std::string_view delimiter;
    std::string_view prefix;
};

inline constexpr Options default_options { "", "" };
inline constexpr Options hostname_options { ".", "" };
inline constexpr Options pathname_options { "/", "/" };

// Canonicalises a piece of fixed text the way the component's URL part would.
using EncodingCallback = std::function<std::expected<std::string, std::string>(std::string_view)>;

std::expected<std::vector<Part>, std::string> parse_pattern_string(
    std::string_view input, Options const& options, EncodingCallback const& encode);

} // namespace pavo::web::url_pattern
