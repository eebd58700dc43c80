/*
 * Decides whether a text matches a list of pattern parts, in one of two ways. The constructor
 * turns the parts into a nondeterministic automaton and, if they are only fixed text and full
 * wildcards, also into a list of literal pieces. matches compares the pieces when it can and
 * otherwise calls run, which follows all automaton states at once, one code point at a time, and
 * so never backtracks. compute_closures prepares the sets that run combines and needs the finished
 * automaton. Matching changes no member.
 */
#include "web/url_pattern/matcher.h"

#include "web/utf8_cursor.h"

#include <array>
#include <bit>
#include <functional>

namespace pavo::web::url_pattern {

namespace {

    bool is_line_terminator(char32_t c)
    {
        return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029;
    }

} // namespace

// Builds the automaton back to front: each function takes the state that
// follows the piece it emits and returns the piece's first state.
class Matcher::Builder {
public:
    using Piece = std::function<std::uint32_t(std::uint32_t)>;

    Builder(std::vector<State>& states, Options const& options)
        : m_states(states)
        , m_options(options)
    {
    }

    // Returns an index and not a reference, because a later push_back may move the states. out2
    // has a meaning only for Split.
    std::uint32_t emit(Op op, char32_t c, std::uint32_t out, std::uint32_t out2 = 0)
    {
        m_states.push_back({ op, c, out, out2 });
        return static_cast<std::uint32_t>(m_states.size() - 1);
    }

    // Holds a view of the text, so the parts must outlive the building; the finished states
    // contain code points only. Empty text adds no state and returns the following one.
    Piece literal(std::string_view text)
    {
        return [this, text](std::uint32_t next) {
            std::vector<char32_t> code_points;
            for (std::size_t pos = 0; pos < text.size();)
                code_points.push_back(utf8::next(text, pos));
            for (auto it = code_points.rbegin(); it != code_points.rend(); ++it)
                next = emit(Op::Char, *it, next);
            return next;
        };
    }

    // A piece is a recipe and not a set of states: each call emits a fresh copy, so the same piece
    // may appear several times in a sequence.
    Piece sequence(std::vector<Piece> pieces)
    {
        return [pieces = std::move(pieces)](std::uint32_t next) {
            for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
                next = (*it)(next);
            return next;
        };
    }

    Piece optional(Piece piece)
    {
        return [this, piece](std::uint32_t next) { return emit(Op::Split, 0, piece(next), next); };
    }

    Piece zero_or_more(Piece piece)
    {
        return [this, piece](std::uint32_t next) {
            // The loop body needs the split's index before its own first state exists, so out is
            // filled in afterwards. Returning the split lets the text skip the body.
            auto split = emit(Op::Split, 0, 0, next);
            auto body = piece(split);
            m_states[split].out = body;
            return split;
        };
    }

    Piece one_or_more(Piece piece)
    {
        return [this, piece](std::uint32_t next) {
            auto split = emit(Op::Split, 0, 0, next);
            auto body = piece(split);
            m_states[split].out = body;
            // Entering at the body instead of the split forces one pass before the loop can be
            // left.
            return body;
        };
    }

    Piece with_modifier(Piece piece, Modifier modifier)
    {
        switch (modifier) {
        case Modifier::None:
            return piece;
        case Modifier::Optional:
            return optional(std::move(piece));
        case Modifier::ZeroOrMore:
            return zero_or_more(std::move(piece));
        case Modifier::OneOrMore:
            return one_or_more(std::move(piece));
        }
        return piece;
    }

    // "[^<delimiter>]+?" for a segment wildcard, ".*" for a full one.
    Piece wildcard(PartType type)
    {
        if (type == PartType::FullWildcard) {
            return zero_or_more([this](std::uint32_t next) { return emit(Op::NotLineTerminator, 0, next); });
        }
        // Unlike the full wildcard, a segment wildcard accepts line terminators. Being lazy makes
        // no difference here, since only the yes or no answer is wanted.
        if (m_options.delimiter.empty())
            return one_or_more([this](std::uint32_t next) { return emit(Op::AnyChar, 0, next); });
        std::size_t pos = 0;
        char32_t delimiter = utf8::next(m_options.delimiter, pos);
        return one_or_more([this, delimiter](std::uint32_t next) { return emit(Op::NotChar, delimiter, next); });
    }

    Piece part(Part const& part)
    {
        if (part.type == PartType::FixedText)
            return with_modifier(literal(part.value), part.modifier);
        Piece inner = wildcard(part.type);
        if (part.prefix.empty() && part.suffix.empty())
            return with_modifier(inner, part.modifier);
        Piece prefix = literal(part.prefix);
        Piece suffix = literal(part.suffix);
        // Prefix and suffix come and go with the wildcard: a segment with prefix "/" and the
        // modifier Optional matches "" and "/7" but not "/".
        if (part.modifier == Modifier::None || part.modifier == Modifier::Optional)
            return with_modifier(sequence({ prefix, inner, suffix }), part.modifier);
        // prefix, the wildcard, then any number of (suffix, prefix, wildcard), then suffix
        Piece repeated = sequence({ prefix, inner, zero_or_more(sequence({ suffix, prefix, inner })), suffix });
        // With prefix "/", delimiter "/" and no suffix, "/a/b" takes "/a" from the first copy and
        // "/b" from the loop. ZeroOrMore differs from OneOrMore only in also accepting the empty
        // text.
        return part.modifier == Modifier::ZeroOrMore ? optional(repeated) : repeated;
    }

private:
    std::vector<State>& m_states;
    Options const& m_options;
};

namespace {

    // The parts as fixed pieces between ".*" wildcards, when they are nothing else.
    std::optional<std::vector<std::string>> as_pieces(std::vector<Part> const& parts)
    {
        // Starts with one empty piece, so there is always one piece more than there are wildcards
        // and the first is the text before any wildcard.
        std::vector<std::string> pieces(1);
        for (auto const& part : parts) {
            if (part.type == PartType::FixedText && part.modifier == Modifier::None) {
                pieces.back() += part.value;
            } else if (part.type == PartType::FullWildcard && part.prefix.empty() && part.suffix.empty()) {
                // "(.*)", "(.*)?", "(.*)*" and "(.*)+" all match any run.
                pieces.emplace_back();
            } else if (part.type == PartType::FullWildcard && part.modifier == Modifier::None) {
                // Fixed "/a" followed by a wildcard with prefix "/" gives the pieces "/a/" and "".
                // With a modifier the prefix could be missing or repeated, which pieces cannot
                // express.
                pieces.back() += part.prefix;
                pieces.emplace_back(part.suffix);
            } else {
                return std::nullopt;
            }
        }
        return pieces;
    }

    // Has to find every character that is_line_terminator knows, or match_pieces would let a
    // wildcard run across one.
    bool has_line_terminator(std::string_view text)
    {
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c == '\n' || c == '\r')
                return true;
            // U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
            if (c == '\xe2' && i + 2 < text.size() && text[i + 1] == '\x80'
                && (text[i + 2] == '\xa8' || text[i + 2] == '\xa9'))
                return true;
        }
        return false;
    }

} // namespace

Matcher::Matcher(std::vector<Part> const& parts, Options const& options)
{
    if (auto pieces = as_pieces(parts)) {
        m_pieces = Pieces { std::move(pieces->front()), {} };
        m_pieces->rest.assign(std::make_move_iterator(pieces->begin() + 1), std::make_move_iterator(pieces->end()));
    }
    // Built even when there are pieces, because matches falls back on the automaton for texts with
    // line terminators.
    Builder builder(m_states, options);
    std::vector<Builder::Piece> sequence;
    for (auto const& part : parts)
        sequence.push_back(builder.part(part));
    // The final state comes first, as every other state needs the index of its successor. Without
    // parts it is also the start, and only the empty text matches.
    m_match = builder.emit(Op::Match, 0, 0);
    m_start = builder.sequence(std::move(sequence))(m_match);
    compute_closures();
}

// For each state, stores as a row of bits the states reachable through splits alone, so run never
// has to follow a split. A row is rounded up to whole words: 64 states take one, 65 take two.
void Matcher::compute_closures()
{
    m_words = (m_states.size() + 63) / 64;
    m_closures.assign(m_states.size() * m_words, 0);
    std::vector<std::uint32_t> stack;
    std::vector<bool> seen(m_states.size());
    for (std::uint32_t state = 0; state < m_states.size(); ++state) {
        std::uint64_t* closure = &m_closures[state * m_words];
        seen.assign(m_states.size(), false);
        stack.assign(1, state);
        seen[state] = true;
        while (!stack.empty()) {
            auto s = stack.back();
            stack.pop_back();
            if (m_states[s].op != Op::Split) {
                closure[s / 64] |= std::uint64_t { 1 } << (s % 64);
                continue;
            }
            for (auto next : { m_states[s].out, m_states[s].out2 }) {
                // Nested loops such as "(.*)*" make splits point at each other; marking visited
                // states ends the walk.
                if (!seen[next]) {
                    seen[next] = true;
                    stack.push_back(next);
                }
            }
        }
    }
}

bool Matcher::matches(std::string_view text) const
{
    if (m_pieces) {
        // With no wildcard the text must equal the single piece, and line terminators need no
        // special care.
        if (m_pieces->rest.empty())
            return text == m_pieces->head;
        // A wildcard stops at line terminators; the automaton knows where.
        if (!has_line_terminator(text))
            return match_pieces(text);
    }
    return run(text);
}

bool Matcher::match_pieces(std::string_view text) const
{
    // The first piece is a prefix and the last a suffix; each middle piece may
    // be taken at its leftmost place, which leaves the most room for the rest.
    if (!text.starts_with(m_pieces->head))
        return false;
    // Matched text is removed so that pieces cannot overlap: for "ab*ba" the text "aba" leaves
    // "a", which does not end with "ba".
    text.remove_prefix(m_pieces->head.size());
    auto const& rest = m_pieces->rest;
    for (std::size_t i = 0; i + 1 < rest.size(); ++i) {
        auto found = text.find(rest[i]);
        if (found == std::string_view::npos)
            return false;
        text.remove_prefix(found + rest[i].size());
    }
    return text.ends_with(rest.back());
}

bool Matcher::run(std::string_view text) const
{
    // Two state sets; on the stack for the automata components really have.
    constexpr std::size_t inline_words = 8;
    std::array<std::uint64_t, 2 * inline_words> inline_sets {};
    std::vector<std::uint64_t> heap_sets;
    std::uint64_t* current = inline_sets.data();
    std::uint64_t* next = current + inline_words;
    if (m_words > inline_words) {
        heap_sets.assign(2 * m_words, 0);
        current = heap_sets.data();
        next = current + m_words;
    }
    std::copy_n(&m_closures[m_start * m_words], m_words, current);

    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = utf8::next(text, pos);
        std::fill_n(next, m_words, 0);
        bool any = false;
        for (std::size_t word = 0; word < m_words; ++word) {
            // Visits the set bits from lowest to highest; bits & (bits - 1) clears the one just
            // handled.
            for (std::uint64_t bits = current[word]; bits; bits &= bits - 1) {
                auto s = static_cast<std::uint32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
                auto const& state = m_states[s];
                bool consumes = false;
                switch (state.op) {
                case Op::Char:
                    consumes = state.c == c;
                    break;
                case Op::NotChar:
                    consumes = state.c != c;
                    break;
                case Op::AnyChar:
                    consumes = true;
                    break;
                case Op::NotLineTerminator:
                    consumes = !is_line_terminator(c);
                    break;
                // Match consumes nothing, so reaching it before the end of the text does not
                // count. Splits are never in a set.
                case Op::Split:
                case Op::Match:
                    break;
                }
                if (!consumes)
                    continue;
                // Paths that reach the same state merge in the bit set, so a state is handled at
                // most once per code point.
                std::uint64_t const* closure = &m_closures[state.out * m_words];
                for (std::size_t w = 0; w < m_words; ++w)
                    next[w] |= closure[w];
                any = true;
            }
        }
        if (!any)
            return false;
        std::swap(current, next);
    }
    // For an empty text this tests the start state's own closure.
    return (current[m_match / 64] >> (m_match % 64)) & 1;
}

} // namespace pavo::web::url_pattern
