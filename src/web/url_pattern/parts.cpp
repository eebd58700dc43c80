/*
 * Turns the pattern text of one URL component into a list of parts. The text is tokenized
 * strictly, then a parser walks the tokens once from left to right and never steps back. Plain
 * characters gather in a pending text, which goes through the encoding callback as one piece
 * before a later part is appended, so the parts keep the order of the pattern. The first error
 * from the tokenizer, the grammar or the callback ends the parse and is returned as text.
 */
#include "web/url_pattern/parts.h"

#include "web/url_pattern/tokenizer.h"

#include <optional>

namespace pavo::web::url_pattern {

namespace {

    using Result = std::expected<void, std::string>;

    // Keeps references to the options and the callback, so both must outlive it. One object serves
    // one parse, because run() moves the part list out.
    class PatternParser {
    public:
        PatternParser(std::vector<Token> tokens, Options const& options, EncodingCallback const& encode)
            : m_tokens(std::move(tokens))
            , m_options(options)
            , m_encode(encode)
            , m_segment_wildcard("[^" + escape_regexp(options.delimiter) + "]+?")
        {
        }

        std::expected<std::vector<Part>, std::string> run()
        {
            // Each round either consumes a token or returns. The End token is the last one, so
            // consuming it also ends the loop.
            while (m_index < m_tokens.size()) {
                // The character is taken before its role is known: it is the prefix if a name,
                // regexp or wildcard follows, and fixed text otherwise.
                Token const* char_token = try_consume(TokenType::Char);
                Token const* name_token = try_consume(TokenType::Name);
                Token const* regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
                if (name_token || regexp_or_wildcard) {
                    std::string prefix = char_token ? std::string(char_token->value) : std::string();
                    // Only the component's own prefix character stays with the group. In a
                    // pathname "/:id" gives a part with prefix "/", while in "a:id" the "a"
                    // becomes fixed text before the part.
                    if (!prefix.empty() && prefix != m_options.prefix) {
                        m_pending_fixed += prefix;
                        prefix.clear();
                    }
                    if (auto done = flush_pending_fixed(); !done)
                        return std::unexpected(done.error());
                    Token const* modifier = try_consume_modifier();
                    if (auto done = add_part(prefix, name_token, regexp_or_wildcard, "", modifier); !done)
                        return std::unexpected(done.error());
                    continue;
                }
                Token const* fixed = char_token ? char_token : try_consume(TokenType::EscapedChar);
                if (fixed) {
                    m_pending_fixed += fixed->value;
                    continue;
                }
                // Inside braces the whole text before the name is the prefix, of any length. In
                // "{abc}" the first consume_text() takes everything and the suffix is empty, so
                // add_part() finds the fixed text of such a group in the prefix alone.
                if (try_consume(TokenType::Open)) {
                    std::string prefix = consume_text();
                    name_token = try_consume(TokenType::Name);
                    regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
                    std::string suffix = consume_text();
                    if (!try_consume(TokenType::Close))
                        return unexpected_token("\"}\"");
                    Token const* modifier = try_consume_modifier();
                    if (auto done = add_part(prefix, name_token, regexp_or_wildcard, suffix, modifier); !done)
                        return std::unexpected(done.error());
                    continue;
                }
                // Reached at the end of the pattern or at a token that cannot start anything here,
                // such as the "}" in "a}". Text still pending must become a part now, as no later
                // part will flush it.
                if (auto done = flush_pending_fixed(); !done)
                    return std::unexpected(done.error());
                if (!try_consume(TokenType::End))
                    return unexpected_token("the end of the pattern");
            }
            return std::move(m_parts);
        }

    private:
        // The slash is escaped too, which gives "[^\/]+?" as the segment wildcard of a pathname.
        // add_part() compares texts exactly, so a written "([^\/]+?)" counts as that wildcard
        // while "([^/]+?)" stays a Regexp part.
        static std::string escape_regexp(std::string_view text)
        {
            std::string escaped;
            for (char c : text) {
                if (std::string_view(".+*?^${}()[]|/\\").find(c) != std::string_view::npos)
                    escaped += '\\';
                escaped += c;
            }
            return escaped;
        }

        // The pointer stays good for the whole parse, since the token list does not change after
        // construction. On a mismatch nothing is consumed, so callers can try one type after
        // another.
        Token const* try_consume(TokenType type)
        {
            if (m_index >= m_tokens.size() || m_tokens[m_index].type != type)
                return nullptr;
            return &m_tokens[m_index++];
        }

        Token const* try_consume_modifier()
        {
            if (auto token = try_consume(TokenType::OtherModifier))
                return token;
            return try_consume(TokenType::Asterisk);
        }

        // An asterisk right after a name is left alone, because there it is a modifier: ":id*"
        // repeats the named group, while a lone "*" is a wildcard.
        Token const* try_consume_regexp_or_wildcard(Token const* name_token)
        {
            auto token = try_consume(TokenType::Regexp);
            if (!name_token && !token)
                token = try_consume(TokenType::Asterisk);
            return token;
        }

        std::string consume_text()
        {
            std::string text;
            while (true) {
                auto token = try_consume(TokenType::Char);
                if (!token)
                    token = try_consume(TokenType::EscapedChar);
                if (!token)
                    return text;
                text += token->value;
            }
        }

        std::unexpected<std::string> unexpected_token(std::string_view expected) const
        {
            // The index is in range here: callers have just failed to consume a token of another
            // type, and the End token is only consumed when the parse succeeds.
            auto const& token = m_tokens[m_index];
            std::string found
                = token.type == TokenType::End ? "the end of the pattern" : "\"" + std::string(token.value) + "\"";
            return std::unexpected("expected " + std::string(expected) + " but found " + found + " at byte "
                + std::to_string(token.index));
        }

        std::expected<std::string, std::string> encode(std::string_view text) const
        {
            // The callback is not run for an empty prefix or suffix, so it need not handle empty
            // text.
            if (text.empty())
                return std::string();
            return m_encode(text);
        }

        Result flush_pending_fixed()
        {
            if (m_pending_fixed.empty())
                return {};
            // The pending text is cleared only after encoding, which reads it through a view.
            auto encoded = encode(m_pending_fixed);
            if (!encoded)
                return std::unexpected(encoded.error());
            m_pending_fixed.clear();
            m_parts.push_back({ PartType::FixedText, std::move(*encoded), Modifier::None, {}, {}, {} });
            return {};
        }

        Result add_part(std::string_view prefix, Token const* name_token, Token const* regexp_or_wildcard,
            std::string_view suffix, Token const* modifier_token)
        {
            Modifier modifier = Modifier::None;
            if (modifier_token) {
                modifier = modifier_token->value == "?" ? Modifier::Optional
                    : modifier_token->value == "*"      ? Modifier::ZeroOrMore
                                                        : Modifier::OneOrMore;
            }
            // A group such as "{b}" without a modifier is just text. It joins the pending text, so
            // "a{b}c" gives one part "abc", encoded in one go.
            if (!name_token && !regexp_or_wildcard && modifier == Modifier::None) {
                m_pending_fixed += prefix;
                return {};
            }
            // Must come before the new part is appended, or the text in front of it would end up
            // behind it. After the flush in run() this does nothing.
            if (auto done = flush_pending_fixed(); !done)
                return done;
            if (!name_token && !regexp_or_wildcard) {
                // A group of fixed text with a modifier, such as "{abc}?".
                if (prefix.empty())
                    return {};
                auto encoded = encode(prefix);
                if (!encoded)
                    return std::unexpected(encoded.error());
                m_parts.push_back({ PartType::FixedText, std::move(*encoded), modifier, {}, {}, {} });
                return {};
            }
            std::string regexp_value;
            if (!regexp_or_wildcard)
                regexp_value = m_segment_wildcard;
            else if (regexp_or_wildcard->type == TokenType::Asterisk)
                regexp_value = ".*";
            else
                regexp_value = regexp_or_wildcard->value;
            // The type follows from the expression and not from how it was written, so "(.*)"
            // becomes the same full wildcard as "*". Wildcard parts carry no value.
            PartType type = PartType::Regexp;
            if (regexp_value == m_segment_wildcard) {
                type = PartType::SegmentWildcard;
                regexp_value.clear();
            } else if (regexp_value == ".*") {
                type = PartType::FullWildcard;
                regexp_value.clear();
            }
            std::string name;
            if (name_token)
                name = name_token->value;
            else
                name = std::to_string(m_next_numeric_name++);
            // Fixed text has an empty name and is passed over.
            for (auto const& part : m_parts) {
                if (part.type != PartType::FixedText && part.name == name)
                    return std::unexpected("duplicate group name \"" + name + "\"");
            }
            auto encoded_prefix = encode(prefix);
            if (!encoded_prefix)
                return std::unexpected(encoded_prefix.error());
            auto encoded_suffix = encode(suffix);
            if (!encoded_suffix)
                return std::unexpected(encoded_suffix.error());
            m_parts.push_back({ type, std::move(regexp_value), modifier, std::move(name), std::move(*encoded_prefix),
                std::move(*encoded_suffix) });
            return {};
        }

        std::vector<Token> m_tokens;
        Options const& m_options;
        EncodingCallback const& m_encode;
        std::string m_segment_wildcard;
        std::vector<Part> m_parts;
        std::string m_pending_fixed;
        std::size_t m_index = 0;
        unsigned m_next_numeric_name = 0;
    };

} // namespace

std::expected<std::vector<Part>, std::string> parse_pattern_string(
    std::string_view input, Options const& options, EncodingCallback const& encode)
{
    // Strict mode leaves no invalid-char tokens for the parser to meet. The tokens are views into
    // the input, but the parts own their strings, so the result does not depend on the input's
    // lifetime.
    auto tokens = tokenize(input, TokenizePolicy::Strict);
    if (!tokens)
        return std::unexpected(tokens.error());
    return PatternParser(std::move(*tokens), options, encode).run();
}

} // namespace pavo::web::url_pattern
