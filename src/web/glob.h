#pragma once

#include <cstdint>
#include <expected>
#include <memory>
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
    std::string const& source() const { return m_compiled->source; }

private:
    enum class Kind : std::uint8_t { Char, AnyOne, AnyRun, Set, NotSet };
    struct Token {
        Kind kind;
        char32_t c = 0; // Char
        std::uint32_t ranges = 0; // Set, NotSet: first range in Compiled::ranges
        std::uint32_t range_end = 0; // one past the last
    };
    struct Range {
        char32_t first;
        char32_t last;
    };

    struct Compiled {
        std::string source;
        std::vector<Token> tokens;
        std::vector<Range> ranges;
    };

    explicit Glob(std::shared_ptr<Compiled const> compiled)
        : m_compiled(std::move(compiled))
    {
    }

    bool matches_one(Token const& token, char32_t c) const;

    // A compiled glob never changes, so copies share one: every grant of the
    // permission table holds a copy of the same few window patterns.
    std::shared_ptr<Compiled const> m_compiled;
};

} // namespace pavo::web
