/*
 * Splits a constructor string into one pattern string per component. parse_constructor_string
 * tokenizes the text and gives the tokens to a state machine whose state is the part being read.
 * run walks the tokens, step looks for the delimiter that ends the current state, and change_state
 * cuts the finished component out of the input. Where only a later delimiter shows what a stretch
 * means, the parser goes back and reads it again in the right state. Only the protocol is compiled
 * here, because what follows its ":" depends on whether it can match a special scheme.
 */
#include "web/url_pattern/canonicalize.h"
#include "web/url_pattern/component.h"
#include "web/url_pattern/init.h"
#include "web/url_pattern/tokenizer.h"

namespace pavo::web::url_pattern {

namespace {

    // Init and Authority name no component: they scan ahead until a delimiter shows how to read
    // the stretch, then the parser rewinds. Neither is entered again once left, so there are at
    // most two rewinds and the loop in run ends.
    enum class State { Init, Protocol, Authority, Username, Password, Hostname, Port, Pathname, Search, Hash, Done };

    class ConstructorStringParser {
    public:
        ConstructorStringParser(std::string_view input, std::vector<Token> tokens)
            : m_input(input)
            , m_tokens(std::move(tokens))
        {
        }

        std::expected<Init, std::string> run()
        {
            while (m_index < m_tokens.size()) {
                // change_state and rewind set this to 0, because they have already put m_index on
                // the next token to read; adding 1 would skip it.
                m_increment = 1;
                if (m_tokens[m_index].type == TokenType::End) {
                    // No ":" ended a protocol, so the string is relative: "#top" is a hash, "?q" a
                    // search, and the rest starts as a pathname, which may still run into a search
                    // or hash.
                    if (m_state == State::Init) {
                        rewind();
                        if (is_hash_prefix())
                            change_state(State::Hash, 1);
                        else if (is_search_prefix())
                            change_state(State::Search, 1);
                        else
                            change_state(State::Pathname, 0);
                        m_index += m_increment;
                        continue;
                    }
                    if (m_state == State::Authority) {
                        rewind_and_set_state(State::Hostname);
                        m_index += m_increment;
                        continue;
                    }
                    // The End token is what stores the last component; leaving the loop without
                    // this call would lose it.
                    change_state(State::Done, 0);
                    break;
                }
                if (m_tokens[m_index].type == TokenType::Open) {
                    ++m_group_depth;
                    m_index += m_increment;
                    continue;
                }
                // Delimiters inside "{...}" belong to the group's text and never end a component.
                // The closing token itself goes on to step, where it matches no delimiter.
                if (m_group_depth > 0) {
                    if (m_tokens[m_index].type == TokenType::Close) {
                        --m_group_depth;
                    } else {
                        m_index += m_increment;
                        continue;
                    }
                }
                if (auto done = step(); !done)
                    return std::unexpected(done.error());
                m_index += m_increment;
            }
            // An absent port would match any port, so a string that gives a hostname but no port
            // asks for the empty one.
            if (m_result.hostname && !m_result.port)
                m_result.port = "";
            return std::move(m_result);
        }

    private:
        std::expected<void, std::string> step()
        {
            switch (m_state) {
            case State::Init:
                if (is_char(m_index, ":"))
                    rewind_and_set_state(State::Protocol);
                break;
            case State::Protocol:
                if (is_char(m_index, ":")) {
                    // Must come before change_state, which moves m_component_start past the
                    // protocol text that this compiles.
                    if (auto computed = compute_special_scheme_flag(); !computed)
                        return computed;
                    // "//" leads to an authority and is skipped with the ":", three tokens in all.
                    // A special scheme has an authority even without the slashes; for other
                    // schemes the pathname starts right after the ":".
                    State next = State::Pathname;
                    std::size_t skip = 1;
                    if (is_char(m_index + 1, "/") && is_char(m_index + 2, "/")) {
                        next = State::Authority;
                        skip = 3;
                    } else if (m_special_scheme) {
                        next = State::Authority;
                    }
                    change_state(next, skip);
                }
                break;
            case State::Authority:
                // Until an "@" or the end of the authority is seen, "a:b" could be a username and
                // password or a host and port.
                if (is_char(m_index, "@"))
                    rewind_and_set_state(State::Username);
                else if (is_char(m_index, "/") || is_search_prefix() || is_hash_prefix())
                    rewind_and_set_state(State::Hostname);
                break;
            case State::Username:
                if (is_char(m_index, ":"))
                    change_state(State::Password, 1);
                else if (is_char(m_index, "@"))
                    change_state(State::Hostname, 1);
                break;
            case State::Password:
                if (is_char(m_index, "@"))
                    change_state(State::Hostname, 1);
                break;
            case State::Hostname:
                // Colons within brackets are part of an IPv6 address: in "[::1]:8080" the depth is
                // 1 at the first two and 0 at the third, which starts the port.
                if (is_char(m_index, "["))
                    ++m_bracket_depth;
                else if (is_char(m_index, "]"))
                    --m_bracket_depth;
                else if (is_char(m_index, ":") && m_bracket_depth == 0)
                    change_state(State::Port, 1);
                else if (is_char(m_index, "/"))
                    change_state(State::Pathname, 0);
                else if (is_search_prefix())
                    change_state(State::Search, 1);
                else if (is_hash_prefix())
                    change_state(State::Hash, 1);
                break;
            case State::Port:
                if (is_char(m_index, "/"))
                    change_state(State::Pathname, 0);
                else if (is_search_prefix())
                    change_state(State::Search, 1);
                else if (is_hash_prefix())
                    change_state(State::Hash, 1);
                break;
            case State::Pathname:
                if (is_search_prefix())
                    change_state(State::Search, 1);
                else if (is_hash_prefix())
                    change_state(State::Hash, 1);
                break;
            case State::Search:
                if (is_hash_prefix())
                    change_state(State::Hash, 1);
                break;
            case State::Hash:
            case State::Done:
                break;
            }
            return {};
        }

        Token const& safe_token(std::size_t index) const
        {
            // Lets step look up to two tokens ahead near the end of the list. The list must not be
            // empty.
            return index < m_tokens.size() ? m_tokens[index] : m_tokens.back();
        }

        // A character that stands for itself: not part of a name, group or wildcard.
        bool is_char(std::size_t index, std::string_view value) const
        {
            auto const& token = safe_token(index);
            if (token.value != value)
                return false;
            return token.type == TokenType::Char || token.type == TokenType::EscapedChar
                || token.type == TokenType::InvalidChar;
        }

        bool is_search_prefix() const
        {
            if (is_char(m_index, "?"))
                return true;
            if (m_tokens[m_index].value != "?")
                return false;
            // "?" after a name, group or wildcard is its modifier, not the query.
            if (m_index == 0)
                return true;
            // In "/a?x" the "?" follows a plain character and starts the search; in "/:id?" it
            // follows a name and stays in the pathname.
            auto type = safe_token(m_index - 1).type;
            return type != TokenType::Name && type != TokenType::Regexp && type != TokenType::Close
                && type != TokenType::Asterisk;
        }

        bool is_hash_prefix() const { return is_char(m_index, "#"); }

        std::string component_string() const
        {
            // Token indexes are offsets into the input, so the component keeps its braces, escapes
            // and modifiers for the later compile.
            std::size_t start = safe_token(m_component_start).index;
            std::size_t end = m_tokens[m_index].index;
            return std::string(m_input.substr(start, end - start));
        }

        std::optional<std::string>* slot(State state)
        {
            switch (state) {
            case State::Protocol:
                return &m_result.protocol;
            case State::Username:
                return &m_result.username;
            case State::Password:
                return &m_result.password;
            case State::Hostname:
                return &m_result.hostname;
            case State::Port:
                return &m_result.port;
            case State::Pathname:
                return &m_result.pathname;
            case State::Search:
                return &m_result.search;
            case State::Hash:
                return &m_result.hash;
            default:
                return nullptr;
            }
        }

        void change_state(State next, std::size_t skip)
        {
            // Has to run before m_index moves, since the component ends at the current token.
            if (auto* component = slot(m_state))
                *component = component_string();
            if (m_state != State::Init && next != State::Done) {
                auto before = [&](std::initializer_list<State> states) {
                    for (auto s : states) {
                        if (m_state == s)
                            return true;
                    }
                    return false;
                };
                bool from_authority_part
                    = before({ State::Protocol, State::Authority, State::Username, State::Password });
                if (from_authority_part
                    && (next == State::Port || next == State::Pathname || next == State::Search || next == State::Hash)
                    && !m_result.hostname)
                    m_result.hostname = "";
                if ((from_authority_part || before({ State::Hostname, State::Port }))
                    && (next == State::Search || next == State::Hash) && !m_result.pathname)
                    m_result.pathname = m_special_scheme ? "/" : "";
                if ((from_authority_part || before({ State::Hostname, State::Port, State::Pathname }))
                    && next == State::Hash && !m_result.search)
                    m_result.search = "";
            }
            m_state = next;
            m_index += skip;
            m_component_start = m_index;
            m_increment = 0;
        }

        void rewind()
        {
            m_index = m_component_start;
            m_increment = 0;
        }

        void rewind_and_set_state(State state)
        {
            rewind();
            m_state = state;
        }

        std::expected<void, std::string> compute_special_scheme_flag()
        {
            // The protocol may itself be a pattern: "http{s}?" counts as special because it
            // matches "http". A protocol that does not compile fails the whole parse.
            auto protocol = Component::compile(component_string(), canonicalize_protocol, default_options);
            if (!protocol)
                return std::unexpected(protocol.error());
            m_special_scheme = protocol->matches_special_scheme();
            return {};
        }

        // Not owned: the caller's text must stay valid while run is working.
        std::string_view m_input;
        std::vector<Token> m_tokens;
        Init m_result;
        std::size_t m_component_start = 0;
        std::size_t m_index = 0;
        std::size_t m_increment = 1;
        int m_group_depth = 0;
        int m_bracket_depth = 0;
        bool m_special_scheme = false;
        State m_state = State::Init;
    };

} // namespace

std::expected<Init, std::string> parse_constructor_string(std::string_view input)
{
    auto tokens = tokenize(input, TokenizePolicy::Lenient);
    if (!tokens)
        return std::unexpected(tokens.error());
    return ConstructorStringParser(input, std::move(*tokens)).run();
}

} // namespace pavo::web::url_pattern
