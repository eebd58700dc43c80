#pragma once

#include "web/url_pattern/parts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::web::url_pattern {

// Decides whether a whole component text matches a part list, with the meaning
// the URL Pattern Standard gives it through a regular expression, but without
// one: the parts become a small automaton run over the text's code points in
// one pass. Regexp parts are not supported (the caller refuses them).
class Matcher {
public:
    explicit Matcher(std::vector<Part> const& parts, Options const& options);

    bool matches(std::string_view text) const;

private:
    enum class Op : std::uint8_t { Char, NotChar, AnyChar, NotLineTerminator, Split, Match };
    struct State {
        Op op;
        char32_t c = 0;
        std::uint32_t out = 0;
        std::uint32_t out2 = 0;
    };
    // Most components are fixed text and full wildcards only, such as "/*" or
    // "*.example.com": they are matched by searching the text for the fixed
    // pieces, without the automaton.
    struct Pieces {
        std::string head; // text before the first wildcard
        std::vector<std::string> rest; // text after each wildcard
    };

    class Builder;

    bool run(std::string_view text) const;
    bool match_pieces(std::string_view text) const;
    void compute_closures();

    std::optional<Pieces> m_pieces;
    std::vector<State> m_states;
    std::uint32_t m_start = 0;
    std::uint32_t m_match = 0;
    std::size_t m_words = 0;
    std::vector<std::uint64_t> m_closures; // m_words per state
};

} // namespace pavo::web::url_pattern
