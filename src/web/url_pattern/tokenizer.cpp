/*
 * Splits a pattern into tokens in one forward pass over its UTF-8 text. The main loop decodes one
 * code point and lets it choose the token; names and regexp groups then scan ahead for their own
 * end. Adding a token also moves the start of the next one, and the list closes with an End token.
 * The policy decides whether a bad spot fails the whole input or becomes a token of its own.
 */
#include "web/url_pattern/tokenizer.h"

#include "web/utf8_cursor.h"

#include <unicode/uchar.h>

namespace pavo::web::url_pattern {

namespace {

    // The underscore is named only for the first position, since ID_Continue already holds it.
    // Digits may follow but not lead. The two joiners U+200C and U+200D are allowed after the
    // first code point.
    bool is_valid_name_code_point(char32_t c, bool first)
    {
        if (c == U'$')
            return true;
        if (first)
            return c == U'_' || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ID_START);
        return c == 0x200C || c == 0x200D || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ID_CONTINUE);
    }

    class Tokenizer {
    public:
        Tokenizer(std::string_view input, TokenizePolicy policy)
            : m_input(input)
            , m_policy(policy)
        {
        }

        std::expected<std::vector<Token>, std::string> run()
        {
            // Each successful step() adds a token and so moves m_index. A step that returned true
            // without adding one would repeat forever.
            while (m_index < m_input.size()) {
                m_next = m_index;
                char32_t c = utf8::next(m_input, m_next);
                if (!step(c))
                    return std::unexpected(std::move(m_error));
            }
            // The End token has an empty value, and its index is the input's length.
            add(TokenType::End, m_index, m_index, 0);
            return std::move(m_tokens);
        }

    private:
        // The value may be narrower than the span consumed: for ":id" the index is that of the
        // colon and the value is "id". The token must be stored before m_index moves, as it takes
        // its start from there.
        void add(TokenType type, std::size_t next_position, std::size_t value_position, std::size_t value_length)
        {
            m_tokens.push_back({ type, m_index, m_input.substr(value_position, value_length) });
            m_index = next_position;
        }

        void add_default(TokenType type) { add(type, m_next, m_index, m_next - m_index); }

        // In lenient mode the characters from the token start to `next_position`
        // become one invalid-char token; in strict mode the whole input fails.
        bool error(std::size_t next_position, std::size_t value_position, std::string_view what)
        {
            // False makes run() return m_error; true tells it that the spot was dealt with and
            // scanning goes on.
            if (m_policy == TokenizePolicy::Strict) {
                m_error = std::string(what) + " at byte " + std::to_string(value_position) + " of \""
                    + std::string(m_input) + "\"";
                return false;
            }
            add(TokenType::InvalidChar, next_position, value_position, next_position - value_position);
            return true;
        }

        bool step(char32_t c)
        {
            if (c == utf8::invalid)
                return error(m_next, m_index, "invalid UTF-8");
            switch (c) {
            case U'*':
                add_default(TokenType::Asterisk);
                return true;
            case U'+':
            case U'?':
                add_default(TokenType::OtherModifier);
                return true;
            case U'\\': {
                if (m_next >= m_input.size())
                    return error(m_next, m_index, "trailing escape character");
                // Saved before decoding moves m_next, so that the value is the escaped code point
                // without its backslash, while the index still points at the backslash.
                std::size_t escaped = m_next;
                char32_t escaped_char = utf8::next(m_input, m_next);
                if (escaped_char == utf8::invalid)
                    return error(m_next, m_index, "invalid UTF-8");
                add(TokenType::EscapedChar, m_next, escaped, m_next - escaped);
                return true;
            }
            case U'{':
                add_default(TokenType::Open);
                return true;
            case U'}':
                add_default(TokenType::Close);
                return true;
            case U':':
                return name();
            case U'(':
                return regexp();
            default:
                add_default(TokenType::Char);
                return true;
            }
        }

        bool name()
        {
            // Takes the longest run of name code points: ":id.html" gives the name "id", and the
            // rest is tokenized afresh from the dot. Invalid UTF-8 merely ends the name here, and
            // the next step reports it.
            std::size_t start = m_next;
            std::size_t position = start;
            while (position < m_input.size()) {
                std::size_t after = position;
                char32_t c = utf8::next(m_input, after);
                if (c == utf8::invalid || !is_valid_name_code_point(c, position == start))
                    break;
                position = after;
            }
            if (position == start)
                return error(start, m_index, "missing parameter name");
            add(TokenType::Name, position, start, position - start);
            return true;
        }

        // Only scanned for its extent: a regexp group is never run, but its
        // brackets decide where the token ends.
        bool regexp()
        {
            // Starts at one for the parenthesis that step() has already read. Errors pass the
            // position just after it, so in lenient mode scanning resumes inside the group.
            int depth = 1;
            std::size_t start = m_next;
            std::size_t position = start;
            while (position < m_input.size()) {
                auto c = static_cast<unsigned char>(m_input[position]);
                if (c >= 0x80)
                    return error(start, m_index, "non-ASCII character in regular expression group");
                if (position == start && c == '?')
                    return error(start, m_index, "regular expression group starts with \"?\"");
                if (c == '\\') {
                    if (position + 1 >= m_input.size())
                        return error(start, m_index, "trailing escape in regular expression group");
                    // The escaped byte needs its own check, because the jump over it bypasses the
                    // one at the top of the loop. The jump keeps "\)" from closing the group.
                    if (static_cast<unsigned char>(m_input[position + 1]) >= 0x80)
                        return error(start, m_index, "non-ASCII character in regular expression group");
                    position += 2;
                    continue;
                }
                if (c == ')') {
                    if (--depth == 0) {
                        ++position;
                        break;
                    }
                } else if (c == '(') {
                    ++depth;
                    // A nested parenthesis is accepted only when "?" follows it, as in "(?:b)".
                    if (position + 1 >= m_input.size() || m_input[position + 1] != '?')
                        return error(start, m_index, "capturing group inside a regular expression group");
                }
                ++position;
            }
            if (depth != 0)
                return error(start, m_index, "unbalanced regular expression group");
            // The position is just past the closing parenthesis, which the subtraction drops:
            // "(a(?:b)c)" has start 1 and position 9, so the length is 7.
            std::size_t length = position - start - 1;
            if (length == 0)
                return error(start, m_index, "empty regular expression group");
            add(TokenType::Regexp, position, start, length);
            return true;
        }

        std::string_view m_input;
        TokenizePolicy m_policy;
        // m_index is where the current token starts, and m_next is the end of what step() has
        // decoded so far.
        std::size_t m_index = 0;
        std::size_t m_next = 0;
        std::vector<Token> m_tokens;
        std::string m_error;
    };

} // namespace

// The tokens are views into the input, so its text must outlive them.
std::expected<std::vector<Token>, std::string> tokenize(std::string_view input, TokenizePolicy policy)
{
    return Tokenizer(input, policy).run();
}

} // namespace pavo::web::url_pattern
