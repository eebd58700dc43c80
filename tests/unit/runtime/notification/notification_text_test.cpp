#include "runtime/notification_text.h"

#include <gtest/gtest.h>

#include <string>

namespace pavo::runtime {
namespace {

    using namespace std::string_literals;

    TEST(BoundedPlainText, KeepsTextDropsNulsRepairsBytesAndCutsBetweenCharacters)
    {
        struct Case {
            std::string text;
            std::size_t max;
            std::string expected;
        };
        for (auto const& c : std::vector<Case> {
                 { "", 5, "" },
                 { "Tom & Jerry <b>", 64, "Tom & Jerry <b>" },
                 // A NUL goes, and nothing after it goes with it.
                 { "one\0two\0"s, 64, "onetwo" },
                 { "\0\0\0"s, 64, "" },
                 // Exactly at the bound: kept whole. One over: cut, with the ellipsis in the count.
                 { "abcde", 5, "abcde" },
                 { "abcdef", 5, "abcd\u2026" },
                 // Characters are counted, not bytes: two-, three- and four-byte ones.
                 { "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 5, "\u00e9\u00e9\u00e9\u00e9\u2026" },
                 { "\u20ac\u20ac\u20ac", 3, "\u20ac\u20ac\u20ac" },
                 { "\U0001F600\U0001F600\U0001F600", 2, "\U0001F600\u2026" },
                 // NULs do not count towards the bound.
                 { "ab\0\0\0\0cd"s, 4, "abcd" },
                 { "x", 1, "x" },
                 { "xy", 1, "\u2026" },
                 { "xy", 0, "" },
                 // Bytes that are not UTF-8 (a lone continuation, a cut sequence,
                 // an overlong form, a surrogate, beyond U+10FFFF) each become U+FFFD.
                 { "a\x80z", 64, "a\uFFFDz" },
                 { "a\xC3", 64, "a\uFFFD" },
                 { "\xC0\xAF", 64, "\uFFFD\uFFFD" },
                 { "\xED\xA0\x80", 64, "\uFFFD\uFFFD\uFFFD" },
                 { "\xF4\x90\x80\x80", 64, "\uFFFD\uFFFD\uFFFD\uFFFD" },
             }) {
            SCOPED_TRACE(testing::PrintToString(c.text) + " max " + std::to_string(c.max));
            EXPECT_EQ(bounded_plain_text(c.text, c.max), c.expected);
        }
    }

    TEST(BoundedPlainText, AHugeTextCostsOnlyItsBound)
    {
        std::string const huge(16u << 20, 'x');
        auto const out = bounded_plain_text(huge, max_notification_body_chars);
        EXPECT_EQ(out, std::string(max_notification_body_chars - 1, 'x') + "\u2026");
        EXPECT_LT(out.capacity(), 4 * max_notification_body_chars + 64);
    }

    TEST(EscapeMarkup, TheThreeMarkupCharactersBecomeEntitiesAndNothingElseChanges)
    {
        struct Case {
            char const* text;
            char const* expected;
        };
        for (auto const& c : std::vector<Case> {
                 { "Tom & Jerry", "Tom &amp; Jerry" },
                 { "<b>x</b>", "&lt;b&gt;x&lt;/b&gt;" },
                 { "<a href='file:///etc/passwd'>click</a>", "&lt;a href='file:///etc/passwd'&gt;click&lt;/a&gt;" },
                 { "&lt;literal&gt;", "&amp;lt;literal&amp;gt;" },
                 { "\"quoted\" \u00e9 \u2026", "\"quoted\" \u00e9 \u2026" },
                 { "", "" },
             }) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(escape_markup(c.text), c.expected);
        }
    }

} // namespace
} // namespace pavo::runtime
