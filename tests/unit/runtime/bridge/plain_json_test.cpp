/*
 * Holds the quick JSON reader and writer to the results of the general ones. Reading compares
 * read_plain_json with nlohmann's parser through identical(), which is stricter than ==; writing
 * compares write_plain_json with dump(). Input that the quick side does not handle must come back
 * empty, and the tests then check what parse_json_noting_repeats or to_json_text makes of it.
 */
#include "runtime/bridge/json_text.h"
#include "runtime/bridge/plain_json.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

// The quick reader must build exactly what the full reader builds, down to the
// number types that argument decoding tells apart, and leave every other text
// to it.
namespace pavo::runtime::bridge {
namespace {

    using Json = nlohmann::json;

    // Equal values of equal types all the way down: nlohmann's own == holds 1
    // (unsigned) equal to 1 (signed) and 1.0.
    ::testing::AssertionResult identical(Json const& a, Json const& b)
    {
        // Types go first, which also makes the reads further down valid for both values: once a is
        // an array, an object or a float, b is too. The parser gives a signed integer for -0 and
        // an unsigned one for 0, so those two would part here.
        if (a.type() != b.type())
            return ::testing::AssertionFailure()
                << a.dump() << " is a " << a.type_name() << ", " << b.dump() << " a " << b.type_name();
        if (a.is_array()) {
            if (a.size() != b.size())
                return ::testing::AssertionFailure() << a.dump() << " and " << b.dump() << " differ in length";
            for (std::size_t i = 0; i < a.size(); ++i)
                if (auto same = identical(a[i], b[i]); !same)
                    return same;
            return ::testing::AssertionSuccess();
        }
        if (a.is_object()) {
            if (a.size() != b.size())
                return ::testing::AssertionFailure() << a.dump() << " and " << b.dump() << " differ in members";
            for (auto const& [name, value] : a.items()) {
                // Needed before b[name] below, because the library does not define the lookup of
                // an absent name in a const object. As the sizes are equal, finding a's names in b
                // also rules out extra ones in b.
                if (!b.contains(name))
                    return ::testing::AssertionFailure() << b.dump() << " has no member " << name;
                if (auto same = identical(value, b[name]); !same)
                    return same;
            }
            return ::testing::AssertionSuccess();
        }
        // -0.0 == 0.0 holds in floating point, so the comparison below would miss a lost sign.
        if (a.is_number_float() && std::signbit(a.get<double>()) != std::signbit(b.get<double>()))
            return ::testing::AssertionFailure() << a.dump() << " and " << b.dump() << " differ in sign";
        if (a != b)
            return ::testing::AssertionFailure() << a.dump() << " != " << b.dump();
        return ::testing::AssertionSuccess();
    }

    std::string nested(std::size_t depth)
    {
        return std::string(depth, '[') + std::string(depth, ']');
    }

    TEST(PlainJson, ReadsWhatThePageScriptSendsAsTheFullReaderDoes)
    {
        // Several numbers sit at the edge of their type: 18446744073709551615 is the largest
        // unsigned 64-bit value, -9223372036854775808 the smallest signed one and 4.9e-324 the
        // smallest positive double. The names title and Title differ in case, so they are not a
        // repeat.
        for (std::string const text : {
                 R"({"id":42,"name":"pavo","tags":["bridge","bench"],"nested":{"ok":true,"ratio":0.5}})",
                 " \t\r\n{ \"a\" : [ 1 , -2 , 3.25 , null , false , \"\" ] , \"b\" : { } , \"c\" : [ ] }\n",
                 R"("just text")",
                 "0",
                 "-0",
                 "-0.0",
                 "7",
                 "-7",
                 "18446744073709551615",
                 "-9223372036854775808",
                 "0.1",
                 "1e3",
                 "-1.5E-3",
                 "2e+2",
                 "4.9e-324",
                 "1.7976931348623157e308",
                 "true",
                 "null",
                 R"({"title":"a", "Title":"b"})",
                 R"([{"x":1},{"x":2}])",
             }) {
            SCOPED_TRACE(text);
            auto const plain = read_plain_json(text, max_json_depth);
            ASSERT_TRUE(plain.has_value());
            EXPECT_TRUE(identical(*plain, Json::parse(text)));
        }
    }

    TEST(PlainJson, StandsAsideFromValidTextItDoesNotHandle)
    {
        // The two integers lie one past the largest unsigned value and one below the smallest
        // signed one. A repeated name makes the reader stand aside at the top level and one level
        // down alike.
        for (std::string const text : {
                 R"("line\nbreak")",
                 R"("\u00e9")",
                 "\"\xc3\xa9\"",
                 R"({"a":1,"a":2})",
                 R"({"o":{"k":1,"k":2}})",
                 // Beyond 64 bits the full reader makes a double.
                 "18446744073709551616",
                 "-9223372036854775809",
             }) {
            SCOPED_TRACE(text);
            EXPECT_FALSE(read_plain_json(text, max_json_depth).has_value());
            // The text is valid, so the full reader has to take it; a repeated name is noted
            // there, not refused.
            EXPECT_TRUE(parse_json_noting_repeats(text).has_value());
        }
    }

    TEST(PlainJson, StandsAsideFromInvalidTextForTheFullReaderToRefuse)
    {
        // Some of these start with a complete value, such as [1]] and {} {}, so a reader has to
        // reach the end of the text before it reports success.
        for (std::string const text : {
                 "",
                 " ",
                 "01",
                 "-01",
                 "1.",
                 ".5",
                 "-",
                 "+1",
                 "1e",
                 "1e+",
                 "0x10",
                 "[1,]",
                 "[1 2]",
                 "{,}",
                 R"({"a" 1})",
                 R"({"a":1,})",
                 R"({a:1})",
                 "tru",
                 "nul",
                 "True",
                 R"("open)",
                 "\"tab\there\"",
                 "[1]]",
                 "{} {}",
                 "[",
             }) {
            SCOPED_TRACE(text);
            EXPECT_FALSE(read_plain_json(text, max_json_depth).has_value());
            EXPECT_FALSE(parse_json_noting_repeats(text).has_value());
        }
    }

    TEST(PlainJson, LeavesTextDeeperThanItsLimitToTheFullReader)
    {
        // The limit is inclusive: three nested arrays pass a limit of 3 and four do not. Objects
        // count the same way, as the four in the third check show.
        EXPECT_TRUE(read_plain_json(nested(3), 3).has_value());
        EXPECT_FALSE(read_plain_json(nested(4), 3).has_value());
        EXPECT_FALSE(read_plain_json(R"({"a":{"b":{"c":{}}}})", 3).has_value());
        // The full reader is given no limit and applies its own, so one level beyond
        // max_json_depth brings out its refusal.
        auto const refused = parse_json_noting_repeats(nested(max_json_depth + 1));
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error(), "nested deeper than 128 levels");
    }

    std::string dumped(Json const& value)
    {
        // Compact, with non-ASCII text left unescaped. The replace handler matters for strings
        // that are not valid UTF-8, such as the one ending in a lone C3 byte: the default handler
        // would throw.
        return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }

    TEST(PlainJson, WritesWhatDumpWrites)
    {
        double const nan = std::numeric_limits<double>::quiet_NaN();
        double const infinity = std::numeric_limits<double>::infinity();
        // NaN and the infinities have no JSON form, and dump writes null for them. Doubles such as
        // 1e15, 1e16, 0.0001 and 1e-5 test that the writer picks plain digits or an exponent as
        // dump does, and 1.0 has to keep its .0. JSON does not require DEL to be escaped, so the
        // quick writer takes it.
        for (Json const& value : {
                 Json::parse(R"({"id":42,"name":"pavo","tags":["bridge","bench"],"nested":{"ok":true,"ratio":0.5}})"),
                 Json::object(),
                 Json::array(),
                 Json::array({ Json::object(), Json::array(), nullptr, false }),
                 Json("printable ~ and DEL \x7f"),
                 Json(0.5),
                 Json(1.0),
                 Json(-0.0),
                 Json(1e16),
                 Json(1e15),
                 Json(1e-5),
                 Json(0.0001),
                 Json(1e300),
                 Json(4.9e-324),
                 Json(nan),
                 Json(-infinity),
                 Json(std::numeric_limits<std::uint64_t>::max()),
                 Json(std::numeric_limits<std::int64_t>::min()),
                 Json(-1),
                 Json::parse(R"({"b":[1,{"c":[]}],"a":{"z":null}})"),
             }) {
            SCOPED_TRACE(dumped(value));
            auto const plain = write_plain_json(value);
            ASSERT_TRUE(plain.has_value());
            EXPECT_EQ(*plain, dumped(value));
        }
    }

    TEST(PlainJson, LeavesToDumpWhatNeedsEscapingOrIsNotText)
    {
        // The accented letter is valid UTF-8 and needs no escape, yet the quick writer leaves it
        // to dump. The tab in a member name and the control character inside an array show that
        // names and nested strings are checked too.
        for (Json const& value : {
                 Json("a \"quote\""),
                 Json("back\\slash"),
                 Json("line\nbreak"),
                 Json("caf\xc3\xa9"),
                 Json("broken \xc3"),
                 Json::object({ { "a\tb", 1 } }),
                 Json::array({ 1, "\x01" }),
                 Json::binary({ 1, 2 }),
             }) {
            SCOPED_TRACE(dumped(value));
            EXPECT_FALSE(write_plain_json(value).has_value());
            // Where the quick writer gives nothing, to_json_text still has to return dump's text,
            // so its callers cannot tell which way a value was written.
            EXPECT_EQ(to_json_text(value), dumped(value));
        }
    }

} // namespace
} // namespace pavo::runtime::bridge
