#pragma once

#include "web/url_pattern/parts.h"

#include <cstdint>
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
    // The shapes almost every component has, answered without the automaton.
    enum class Shape : std::uint8_t { Exact, Anything, General };

    class Builder;

    bool run(std::string_view text) const;
    void compute_closures();

    Shape m_shape = Shape::General;
    std::string m_exact;
    std::vector<State> m_states;
    std::uint32_t m_start = 0;
    std::uint32_t m_match = 0;
    std::size_t m_words = 0;
    std::vector<std::uint64_t> m_closures; // m_words per state
};

} // namespace pavo::web::url_pattern
