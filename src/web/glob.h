#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::web {

// A shell-style pattern over a whole text: "*" matches any run of characters
// (none included), "?" exactly one character, "[abc]", "[a-z]" and "[!abc]"
// one character of (or not of) a set; "[*]" matches a literal "*". Characters
// are the code points of UTF-8 text; "/" has no special meaning.
class Glob {
public:
    static std::expected<Glob, std::string> compile(std::string_view pattern);

    bool matches(std::string_view text) const;
    std::string const& source() const { return m_source; }

private:
    enum class Kind : std::uint8_t { Char, AnyOne, AnyRun, Set, NotSet };
    struct Token {
        Kind kind;
        char32_t c = 0; // Char
        std::uint32_t ranges = 0; // Set, NotSet: first range in m_ranges
        std::uint32_t range_end = 0; // one past the last
    };
    struct Range {
        char32_t first;
        char32_t last;
    };

    bool matches_one(Token const& token, char32_t c) const;

    std::string m_source;
    std::vector<Token> m_tokens;
    std::vector<Range> m_ranges;
};

} // namespace pavo::web
