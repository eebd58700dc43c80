#include "web/percent_encoding.h"
#include "web/url.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using pavo::web::EncodeSet;

// Every printable ASCII punctuation character, a control, DEL and a non-ASCII letter.
constexpr std::string_view sample = "\x01 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\x7F\xC3\xA9";

TEST(PercentEncoding, EachSetEncodesExactlyItsCodePoints)
{
    std::pair<EncodeSet, std::string_view> const cases[] = {
        { EncodeSet::C0Control, "%01 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~%7F%C3%A9" },
        { EncodeSet::Fragment, "%01%20!%22#$%&'()*+,-./:;%3C=%3E?@[\\]^_%60{|}~%7F%C3%A9" },
        { EncodeSet::Query, "%01%20!%22%23$%&'()*+,-./:;%3C=%3E?@[\\]^_`{|}~%7F%C3%A9" },
        { EncodeSet::SpecialQuery, "%01%20!%22%23$%&%27()*+,-./:;%3C=%3E?@[\\]^_`{|}~%7F%C3%A9" },
        { EncodeSet::Path, "%01%20!%22%23$%&'()*+,-./:;%3C=%3E%3F@[\\]%5E_%60%7B|%7D~%7F%C3%A9" },
        { EncodeSet::Userinfo, "%01%20!%22%23$%&'()*+,-.%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E_%60%7B%7C%7D~%7F%C3%A9" },
        { EncodeSet::Component,
            "%01%20!%22%23%24%25%26'()*%2B%2C-.%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E_%60%7B%7C%7D~%7F%C3%A9" },
        { EncodeSet::FormUrlencoded,
            "%01%20%21%22%23%24%25%26%27%28%29*%2B%2C-.%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E_%60%7B%7C%7D%7E%7F%C3%A9" },
    };
    for (auto const& [set, expected] : cases) {
        SCOPED_TRACE(static_cast<int>(set));
        EXPECT_EQ(pavo::web::percent_encode(sample, set), expected);
    }
}

TEST(PercentEncoding, DecodingKeepsMalformedEscapes)
{
    std::pair<std::string_view, std::string_view> const cases[] = {
        { "%41%62%2f", "Ab/" },
        { "%", "%" },
        { "%4", "%4" },
        { "%zz%4g", "%zz%4g" },
        { "%%41", "%A" },
        { "%c3%A9", "\xC3\xA9" },
        { "a%00b", std::string_view("a\0b", 3) },
    };
    for (auto const& [input, expected] : cases)
        EXPECT_EQ(pavo::web::percent_decode(input), expected) << input;
}

TEST(PercentEncoding, EachUrlComponentUsesItsSet)
{
    // The same characters in userinfo, path, query and fragment, for a special
    // and a non-special scheme, and in an opaque path.
    std::pair<std::string_view, std::string_view> const cases[] = {
        { "http://a b'^|\x01:c'd@h/a b'^|{}`\x01/?a b'^|{}`\x01#a b'^|{}`\x01#",
            "http://a%20b'%5E%7C%01:c'd@h/a%20b'%5E|%7B%7D%60%01/?a%20b%27^|{}`%01#a%20b'^|{}%60%01#" },
        { "foo://a b'^|\x01:c'd@h/a b'^|{}`\x01/?a b'^|{}`\x01#a b'^|{}`\x01#",
            "foo://a%20b'%5E%7C%01:c'd@h/a%20b'%5E|%7B%7D%60%01/?a%20b'^|{}`%01#a%20b'^|{}%60%01#" },
        { "foo:a b'^|{}\x7F\xC3\xA9?x", "foo:a b'^|{}%7F%C3%A9?x" },
        { "http://h/%zz%2F%41", "http://h/%zz%2F%41" },
    };
    for (auto const& [input, href] : cases) {
        auto const url = pavo::web::Url::parse(input);
        ASSERT_TRUE(url.has_value()) << input;
        EXPECT_EQ(url->href(), href);
    }
}

} // namespace
