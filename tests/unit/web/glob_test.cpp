#include "web/glob.h"

#include <gtest/gtest.h>

#include <vector>

namespace pavo::web {
namespace {

    TEST(Glob, MatchesWholeText)
    {
        struct Case {
            std::string_view pattern;
            std::string_view text;
            bool matches;
        };
        Case const cases[] = {
            { "main", "main", true },
            { "main", "Main", false },
            { "main", "main2", false },
            { "main", "mai", false },
            { "main", "", false },
            { "", "", true },
            { "", "a", false },
            { "*", "", true },
            { "*", "anything at all", true },
            { "**", "x", true },
            { "mailto:*", "mailto:someone@example.com", true },
            { "mailto:*", "mailto:", true },
            { "mailto:*", "MAILTO:x", false },
            { "mailto:*", " mailto:x", false },
            { "https://*", "https://a/b?c#d", true },
            { "https://*", "https:/a", false },
            { "http://*", "https://a", false },
            // backtracking past an earlier partial match
            { "*ab*cd", "xabyabzcd", true },
            { "*ab*cd", "xabyabzc", false },
            { "a*b*c", "abc", true },
            { "a*b*c", "acb", false },
            { "?", "é", true }, // one character, two bytes
            { "??", "é", false },
            { "w?n", "win", true },
            { "w?n", "wn", false },
            { "[abc]x", "bx", true },
            { "[abc]x", "dx", false },
            { "[!abc]x", "dx", true },
            { "[!abc]x", "ax", false },
            { "[a-c][0-9]", "b7", true },
            { "[a-c][0-9]", "d7", false },
            { "[]]", "]", true },
            { "[!]]", "a", true },
            { "[a-]", "-", true },
            { "[*]", "*", true },
            { "[*]", "x", false },
            { "[?]", "?", true },
            { "é*", "été", true },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(c.pattern) + " ~ " + std::string(c.text));
            auto glob = Glob::compile(c.pattern);
            ASSERT_TRUE(glob.has_value()) << glob.error();
            EXPECT_EQ(glob->matches(c.text), c.matches);
            EXPECT_EQ(glob->source(), c.pattern);
        }
    }

    TEST(Glob, CopiesMatchAsTheOriginalDidAfterItIsGone)
    {
        // The permission table keeps hundreds of copies of a few compiled globs.
        std::vector<Glob> copies;
        {
            auto glob = Glob::compile("[a-c]?*x");
            ASSERT_TRUE(glob.has_value()) << glob.error();
            copies.assign(3, *glob);
        }
        for (auto const& copy : copies) {
            EXPECT_TRUE(copy.matches("b1yyx"));
            EXPECT_FALSE(copy.matches("d1yyx"));
            EXPECT_EQ(copy.source(), "[a-c]?*x");
        }
    }

    TEST(Glob, RefusesMalformedPatterns)
    {
        for (std::string_view pattern : { "[", "[abc", "main[", "[!", "[]", "[z-a]", "\xff" }) {
            SCOPED_TRACE(pattern);
            auto glob = Glob::compile(pattern);
            ASSERT_FALSE(glob.has_value());
            EXPECT_FALSE(glob.error().empty());
        }
    }

    TEST(Glob, LongTextsStayFast)
    {
        // Many stars against a text that almost matches would be exponential for a
        // naive recursive matcher.
        auto glob = Glob::compile("*a*a*a*a*a*a*a*a*b");
        ASSERT_TRUE(glob.has_value());
        EXPECT_FALSE(glob->matches(std::string(100000, 'a')));
        EXPECT_TRUE(glob->matches(std::string(100000, 'a') + "b"));
    }

} // namespace
} // namespace pavo::web
