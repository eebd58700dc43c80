// The pattern-string parser and the matcher, with fixed text kept as written
// (no URL canonicalisation), so these cases depend on the grammar alone.
#include "web/url_pattern/matcher.h"
#include "web/url_pattern/parts.h"
#include "web/url_pattern/tokenizer.h"

#include <gtest/gtest.h>

namespace pavo::web::url_pattern {
namespace {

    // Replaces the encoding step that the parser applies to fixed text. It returns its input
    // unchanged and never fails, so an error in a test that passes it has to come from the
    // grammar.
    std::expected<std::string, std::string> as_written(std::string_view text)
    {
        return std::string(text);
    }

    // Uses EXPECT because gtest's ASSERT macros only work in functions that return void. A refused
    // pattern is recorded as a failure and gives an empty list; since "" also parses to an empty
    // list, that recorded failure is what tells the two apart.
    std::vector<Part> parse(std::string_view pattern, Options const& options)
    {
        auto parts = parse_pattern_string(pattern, options, as_written);
        EXPECT_TRUE(parts.has_value()) << pattern << ": " << (parts ? "" : parts.error());
        return parts.value_or(std::vector<Part> {});
    }

    // The braces fill Part in field order: type, value, modifier, name, prefix, suffix. Fixed text
    // has no use for the last three.
    Part fixed(std::string value, Modifier modifier = Modifier::None)
    {
        return { PartType::FixedText, std::move(value), modifier, "", "", "" };
    }

    // The regexp lands in the field where fixed() puts its text, although it is the last parameter
    // here: only the \d+ case passes one.
    Part group(PartType type, std::string name, std::string prefix = "", std::string suffix = "",
        Modifier modifier = Modifier::None, std::string regexp = "")
    {
        return { type, std::move(regexp), modifier, std::move(name), std::move(prefix), std::move(suffix) };
    }

    TEST(UrlPatternParts, ParsesIntoPartLists)
    {
        using enum PartType;
        struct Case {
            std::string_view pattern;
            Options options;
            std::vector<Part> parts;
        };
        // In "/books/:id" the "/" before the name moves into the group's prefix, so the fixed part
        // is just "/books". Braces do this for other text: "{a:x-b}*" has prefix "a", name x and
        // suffix "-b". Unnamed groups are numbered from 0. A regexp that spells out a wildcard,
        // such as "(.*)", must come back as that wildcard with an empty value, while "\d+" stays a
        // Regexp part.
        Case const cases[] = {
            { "", pathname_options, {} },
            { "/*", pathname_options, { group(FullWildcard, "0", "/") } },
            { "/books/:id", pathname_options, { fixed("/books"), group(SegmentWildcard, "id", "/") } },
            { "/:a/:b?", pathname_options,
                { group(SegmentWildcard, "a", "/"), group(SegmentWildcard, "b", "/", "", Modifier::Optional) } },
            { "/files/*+", pathname_options,
                { fixed("/files"), group(FullWildcard, "0", "/", "", Modifier::OneOrMore) } },
            // the prefix code point is only "/" in paths; elsewhere it is fixed text
            { "x:id", pathname_options, { fixed("x"), group(SegmentWildcard, "id") } },
            { "*.example.com", hostname_options, { group(FullWildcard, "0"), fixed(".example.com") } },
            { "{www.}?example.com", hostname_options, { fixed("www.", Modifier::Optional), fixed("example.com") } },
            { "{a:x-b}*", default_options, { group(SegmentWildcard, "x", "a", "-b", Modifier::ZeroOrMore) } },
            { "{abc}", default_options, { fixed("abc") } },
            { "a\\*b\\:c", default_options, { fixed("a*b:c") } },
            { "([^\\/]+?)", pathname_options, { group(SegmentWildcard, "0") } },
            { "(.*)", default_options, { group(FullWildcard, "0") } },
            { "/(\\d+)", pathname_options, { group(Regexp, "0", "/", "", Modifier::None, "\\d+") } },
            { "*/*", default_options, { group(FullWildcard, "0"), fixed("/"), group(FullWildcard, "1") } },
            { ":café", default_options, { group(SegmentWildcard, "café") } },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.pattern);
            EXPECT_EQ(parse(c.pattern, c.options), c.parts);
        }
    }

    TEST(UrlPatternParts, RefusesMalformedPatterns)
    {
        std::string_view const malformed[] = {
            "\\", // trailing escape
            ":", // name missing
            "/:", //
            ":1abc", // a name cannot start with a digit
            "(", // unbalanced group
            "(a", //
            "()", // empty group
            "(?=x)", // lookahead
            "(a(b))", // capturing group inside a group
            "(é)", // non-ASCII regexp
            "{abc", // unclosed "{"
            "abc}", // stray "}"
            "{a{b}c}", // nested "{"
            ":id/:id", // duplicate name
            "?", // a modifier on nothing
            "+abc", //
            "\xc3", // cut UTF-8
        };
        for (auto pattern : malformed) {
            SCOPED_TRACE(pattern);
            auto parts = parse_pattern_string(pattern, pathname_options, as_written);
            // Has to leave the test here on failure: reading error() from an expected that holds a
            // value is undefined behaviour.
            ASSERT_FALSE(parts.has_value());
            EXPECT_FALSE(parts.error().empty());
        }
    }

    TEST(UrlPatternParts, EncodingErrorsStopTheParse)
    {
        auto refuse_spaces = [](std::string_view text) -> std::expected<std::string, std::string> {
            if (text.find(' ') != std::string_view::npos)
                return std::unexpected("space");
            return std::string(text);
        };
        // The same callback accepts a pattern without spaces, so the refusals below are due to the
        // spaces.
        EXPECT_TRUE(parse_pattern_string("/a/:b", pathname_options, refuse_spaces).has_value());
        // The space sits in a different place each time: plain text, a group's prefix, a group's
        // suffix, and text ahead of a wildcard. The callback's own error must come back unchanged
        // from each.
        for (std::string_view pattern : { "/a b", "{a b:x}", "{:x a b}", "a b*" }) {
            SCOPED_TRACE(pattern);
            auto parts = parse_pattern_string(pattern, pathname_options, refuse_spaces);
            ASSERT_FALSE(parts.has_value());
            EXPECT_EQ(parts.error(), "space");
        }
    }

    TEST(UrlPatternParts, LenientTokenizerKeepsBadCharacters)
    {
        // Four characters: "a", a colon with no name, an unclosed "(" and a trailing backslash.
        // Lenient mode turns each of the last three into one InvalidChar and goes on, so with End
        // there are five tokens.
        auto tokens = tokenize("a:(\\", TokenizePolicy::Lenient);
        ASSERT_TRUE(tokens.has_value());
        std::vector<TokenType> types;
        for (auto const& token : *tokens)
            types.push_back(token.type);
        using enum TokenType;
        EXPECT_EQ(types, (std::vector<TokenType> { Char, InvalidChar, InvalidChar, InvalidChar, End }));
        EXPECT_FALSE(tokenize("a:(\\", TokenizePolicy::Strict).has_value());
    }

    TEST(UrlPatternMatcher, MatchesAsTheStandardsRegularExpressionWould)
    {
        struct Case {
            std::string_view pattern;
            Options options;
            std::string_view text;
            bool matches;
        };
        // Prefix and suffix belong to each repetition. "{.:a.}+" matches ".x..y." as ".x." then
        // ".y.", but in ".x.y." a second round would have to start at "y", and the name cannot
        // take "x.y" because "." ends a hostname segment. Likewise "/books/:id?" drops the "/" and
        // the id together, so "/books/" has a slash left over.
        Case const cases[] = {
            { "", default_options, "", true },
            { "", default_options, "a", false },
            { "*", default_options, "", true },
            { "*", default_options, "anything/at?all", true },
            { "*", default_options, "line\nbreak", false }, // "." stops at line terminators
            { "*", default_options, "sep\xe2\x80\xa8", false },
            { "https", default_options, "https", true },
            { "https", default_options, "http", false },
            { "/*", pathname_options, "/", true },
            { "/*", pathname_options, "/a/b/c", true },
            { "/*", pathname_options, "", false },
            { "/*", pathname_options, "a/", false },
            { "/books/:id", pathname_options, "/books/12", true },
            { "/books/:id", pathname_options, "/books/", false },
            { "/books/:id", pathname_options, "/books/12/x", false },
            { "/books/:id?", pathname_options, "/books", true },
            { "/books/:id?", pathname_options, "/books/", false },
            { "/:a+", pathname_options, "/x/y/z", true },
            { "/:a+", pathname_options, "/", false },
            { "/:a*", pathname_options, "", true },
            { "/:a*", pathname_options, "/x//y", false },
            { "{/:a}*/end", pathname_options, "/x/y/end", true },
            { "{-:a-}+", default_options, "-x-y-", true }, // without a delimiter the segment takes "x-y"
            { "{.:a.}+", hostname_options, ".x..y.", true },
            { "{.:a.}+", hostname_options, ".x.y.", false },
            { "**", default_options, "a\nb", false },
            { "{www.}?example.com", hostname_options, "example.com", true },
            { "{www.}?example.com", hostname_options, "www.example.com", true },
            { "{www.}?example.com", hostname_options, "ww.example.com", false },
            { "*.example.com", hostname_options, "a.b.example.com", true },
            { "*.example.com", hostname_options, "example.com", false },
            { ":sub.example.com", hostname_options, "a.example.com", true },
            { ":sub.example.com", hostname_options, "a.b.example.com", false },
            { "{ab}*c", default_options, "ababc", true },
            { "{ab}+c", default_options, "c", false },
            { ":x", default_options, "any/thing.at all", true }, // no delimiter: one or more of anything
            { ":x", default_options, "", false },
            { "café/:x", pathname_options, "café/thé", true },
            { "(.*)", default_options, "x", true },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(c.pattern) + " ~ " + std::string(c.text));
            Matcher matcher(parse(c.pattern, c.options), c.options);
            EXPECT_EQ(matcher.matches(c.text), c.matches);
        }
    }

    TEST(UrlPatternMatcher, LargePatternsAndTextsStayLinear)
    {
        // More states than the matcher keeps on the stack, and a text that makes
        // a backtracking matcher try every split.
        std::string pattern;
        // Adds "{a:p0}?", "{a:p1}?" and so on; the number keeps the names distinct, because a
        // duplicate name is refused.
        for (int i = 0; i < 40; ++i)
            pattern += "{a:p" + std::to_string(i) + "}?";
        pattern += "b";
        Matcher matcher(parse(pattern, default_options), default_options);
        // With no delimiter a name takes one or more of any character, so the text can be shared
        // among the 40 groups in a vast number of ways, and all fail for want of the final "b".
        EXPECT_FALSE(matcher.matches(std::string(5000, 'a')));
        // One way to match: the first group takes "aaa" (prefix "a", then "aa" for the name), the
        // other 39 are skipped, and "b" is left for the end.
        EXPECT_TRUE(matcher.matches("aaab"));
    }

} // namespace
} // namespace pavo::web::url_pattern
