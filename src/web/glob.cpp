/*
 * Compiles a shell-style pattern into tokens and matches whole texts against them. Compiling reads
 * the pattern once, by code point; the ranges of its sets share one vector, in which each set
 * token records its own slice. Matching walks text and tokens side by side and falls back to the
 * latest "*" when a character does not fit.
 */
#include "web/glob.h"

#include "web/utf8.h"
#include "web/utf8_cursor.h"

namespace pavo::web {

std::expected<Glob, std::string> Glob::compile(std::string_view pattern)
{
    if (!is_valid_utf8(pattern))
        return std::unexpected("glob pattern is not valid UTF-8: " + std::string(pattern));
    Compiled glob;
    glob.source = pattern;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        char32_t c = utf8::next(pattern, pos);
        if (c == U'*') {
            // "**" means the same as "*"; one token keeps matching linear in runs.
            if (glob.tokens.empty() || glob.tokens.back().kind != Kind::AnyRun)
                glob.tokens.push_back({ Kind::AnyRun });
        } else if (c == U'?') {
            glob.tokens.push_back({ Kind::AnyOne });
        } else if (c == U'[') {
            // next has already moved past the one-byte "[", so this is its byte offset, kept for
            // the error messages.
            auto open = pos - 1;
            Token token { Kind::Set };
            if (pos < pattern.size() && pattern[pos] == '!') {
                token.kind = Kind::NotSet;
                ++pos;
            }
            token.ranges = static_cast<std::uint32_t>(glob.ranges.size());
            bool closed = false;
            bool first = true;
            while (pos < pattern.size()) {
                char32_t member = utf8::next(pattern, pos);
                // A "]" right after "[" or "[!" is a member, not the end.
                if (member == U']' && !first) {
                    closed = true;
                    break;
                }
                first = false;
                // A single member is stored as a range whose two ends are equal, so matching needs
                // only one kind of test.
                char32_t last = member;
                // A "-" makes a range only when a member follows it: "[a-c]" holds a to c, but
                // "[a-]" holds "a" and "-".
                if (pos + 1 < pattern.size() && pattern[pos] == '-' && pattern[pos + 1] != ']') {
                    ++pos;
                    last = utf8::next(pattern, pos);
                    if (last < member)
                        return std::unexpected("glob pattern has a reversed range at byte " + std::to_string(open)
                            + ": " + std::string(pattern));
                }
                glob.ranges.push_back({ member, last });
            }
            if (!closed)
                return std::unexpected(
                    "glob pattern has an unclosed \"[\" at byte " + std::to_string(open) + ": " + std::string(pattern));
            token.range_end = static_cast<std::uint32_t>(glob.ranges.size());
            glob.tokens.push_back(token);
        } else {
            glob.tokens.push_back({ Kind::Char, c });
        }
    }
    return Glob(std::make_shared<Compiled const>(std::move(glob)));
}

bool Glob::matches_one(Token const& token, char32_t c) const
{
    switch (token.kind) {
    case Kind::Char:
        return token.c == c;
    case Kind::AnyOne:
        return true;
    case Kind::AnyRun:
        return false;
    case Kind::Set:
    case Kind::NotSet: {
        bool in = false;
        for (auto i = token.ranges; i < token.range_end && !in; ++i)
            in = m_compiled->ranges[i].first <= c && c <= m_compiled->ranges[i].last;
        return in == (token.kind == Kind::Set);
    }
    }
    return false;
}

bool Glob::matches(std::string_view text) const
{
    // Every token but "*" consumes exactly one character, so backtracking to
    // the latest "*" alone is enough: an earlier "*" could only absorb what the
    // later one can absorb as well.
    auto const& tokens = m_compiled->tokens;
    std::size_t token = 0;
    std::size_t pos = 0;
    // The token count stands for "no star met yet", as no token has that index.
    std::size_t star_token = tokens.size();
    std::size_t star_pos = 0;
    while (pos < text.size()) {
        if (token < tokens.size() && tokens[token].kind == Kind::AnyRun) {
            // The "*" takes nothing at first; its place is remembered so that it can take more
            // later.
            star_token = token++;
            star_pos = pos;
            continue;
        }
        std::size_t next = pos;
        char32_t c = utf8::next(text, next);
        if (token < tokens.size() && matches_one(tokens[token], c)) {
            ++token;
            pos = next;
            continue;
        }
        if (star_token == tokens.size())
            return false;
        // The "*" takes one more character and the rest is tried again: "*ab" on "aab" fails at
        // the second "a", then matches with the "*" holding the first.
        token = star_token + 1;
        utf8::next(text, star_pos);
        pos = star_pos;
    }
    // With the text used up, only stars can still match: "a*" accepts "a", "a?" does not.
    while (token < tokens.size() && tokens[token].kind == Kind::AnyRun)
        ++token;
    return token == tokens.size();
}

} // namespace pavo::web
