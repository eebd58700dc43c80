#include "web/json_string_literal.h"

#include <gtest/gtest.h>

namespace pavo::web {
namespace {

    struct LiteralCase {
        std::string_view text;
        std::string_view literal;
    };

    class JsonStringLiteral : public testing::TestWithParam<LiteralCase> { };

    TEST_P(JsonStringLiteral, EscapesExactlyWhatJsonRequires)
    {
        auto const literal = json_string_literal(GetParam().text);
        ASSERT_TRUE(literal.has_value());
        EXPECT_EQ(*literal, GetParam().literal);
    }

    INSTANTIATE_TEST_SUITE_P(Cases, JsonStringLiteral,
        testing::Values(LiteralCase { "", R"("")" }, LiteralCase { "localhost", R"("localhost")" },
            LiteralCase { "http://localhost:3000/", R"("http://localhost:3000/")" }, // no escape for "/"
            LiteralCase { R"(a"b)", R"("a\"b")" }, LiteralCase { R"(a\b)", R"("a\\b")" },
            LiteralCase { "\b\f\n\r\t", R"("\b\f\n\r\t")" },
            LiteralCase { std::string_view("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")" },
            LiteralCase { "\x7f", "\"\x7f\"" }, // DEL is not a control character for JSON
            LiteralCase { "caf\u00e9 \u2028 \U0001F600", "\"caf\u00e9 \u2028 \U0001F600\"" },
            LiteralCase { "\";alert(1);//", R"("\";alert(1);//")" }));

    TEST(JsonStringLiteralInvalid, RefusesWhatIsNotUtf8)
    {
        for (std::string_view text : { "\xff", "a\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82" })
            EXPECT_FALSE(json_string_literal(text).has_value()) << testing::PrintToString(text);
    }

} // namespace
} // namespace pavo::web
