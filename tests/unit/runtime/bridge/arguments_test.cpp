/*
 * Pins how JSON values are decoded into C++ argument types and how channel replies are written out
 * as script text. Decoding returns a std::expected, so accepted input is compared through value()
 * and refused input through its full error sentence, which says what was expected and what was
 * found. The decoding tests try the edges of each range and the wrong kinds of value. The last
 * test goes the other way and compares whole script strings, so member order and escaping count as
 * part of the result.
 */
#include "runtime/bridge/arguments.h"

#include <gtest/gtest.h>

namespace pavo::runtime::bridge {
namespace {

    // Each type's edges, as parsed from a page's text and as built in code
    // (which holds non-negative integers as signed).
    template<class T> std::string error_of(std::expected<T, std::string> const& decoded)
    {
        // Success becomes the empty string, so one table column can hold both outcomes: "" in a
        // row means the type accepts the value.
        return decoded ? std::string() : decoded.error();
    }

    TEST(Arguments, IntegersAreTakenByValueNotByHowTheyAreStored)
    {
        // Parsed non-negative integers are stored as unsigned, so the parsed 4294967295 and the
        // built 7 reach the same decoder in different storage kinds.
        auto const parsed = [](char const* text) { return nlohmann::json::parse(text); };
        EXPECT_EQ(decode_argument<std::uint32_t>(parsed("4294967295")).value(), 4294967295u);
        EXPECT_EQ(decode_argument<std::uint32_t>(nlohmann::json(7)).value(), 7u);
        EXPECT_EQ(decode_argument<std::int64_t>(parsed("-9223372036854775808")).value(), INT64_MIN);
        // This text is parsed into unsigned storage although the target is signed, so it passes
        // only if the decoder judges the value and not the storage kind.
        EXPECT_EQ(decode_argument<std::int64_t>(parsed("9223372036854775807")).value(), INT64_MAX);
        // A whole number is accepted as a double; the reverse, 1.5 for an integer type, is an
        // error in the table below.
        EXPECT_EQ(decode_argument<double>(parsed("1")).value(), 1.0);

        // Each text is decoded as both integer types, with one expected error for each.
        struct Case {
            char const* text;
            std::string uint32_error;
            std::string int64_error;
        };
        for (auto const& c : {
                 // 4294967296 is one past the 32-bit maximum but fits in 64 bits, so only the
                 // first error is filled in, and -1 fails the same way from below.
                 // 18446744073709551615 is too large for both; a plain cast to a signed 64-bit
                 // integer would turn it into -1 instead of an error.
                 Case { "4294967296", "expected an integer from 0 to 4294967295, found the integer 4294967296", "" },
                 Case { "-1", "expected an integer from 0 to 4294967295, found the integer -1", "" },
                 Case { "18446744073709551615",
                     "expected an integer from 0 to 4294967295, found the integer 18446744073709551615",
                     "expected a 64-bit integer, found the integer 18446744073709551615" },
                 Case { "1.5", "expected an integer from 0 to 4294967295, found the number 1.5",
                     "expected a 64-bit integer, found the number 1.5" },
                 Case { "\"3\"", "expected an integer from 0 to 4294967295, found a string",
                     "expected a 64-bit integer, found a string" },
             }) {
            SCOPED_TRACE(c.text);
            auto const value = nlohmann::json::parse(c.text);
            EXPECT_EQ(error_of(decode_argument<std::uint32_t>(value)), c.uint32_error);
            EXPECT_EQ(error_of(decode_argument<std::int64_t>(value)), c.int64_error);
        }
    }

    TEST(Arguments, ListsOfTextAreCheckedItemByItem)
    {
        // The library turns nested braces into an object only when every element is itself a pair
        // starting with a string, so these flat lists become arrays.
        EXPECT_EQ(decode_argument<std::vector<std::string>>(nlohmann::json { "a", "b" }).value(),
            (std::vector<std::string> { "a", "b" }));
        // One wrong item fails the whole list, and the text names that item's kind without its
        // index, unlike the byte lists below.
        EXPECT_EQ(decode_argument<std::vector<std::string>>(nlohmann::json { "a", 1 }).error(),
            "expected an array of strings, found the integer 1");
        // A lone string is refused, not wrapped into a list of one.
        EXPECT_EQ(decode_argument<std::vector<std::string>>(nlohmann::json("a")).error(),
            "expected an array of strings, found a string");
    }

    TEST(Arguments, BytesAreIntegersFromZeroTo255)
    {
        using Bytes = std::vector<std::uint8_t>;
        // Both ends of the range, 0 and 255, are accepted.
        EXPECT_EQ(decode_argument<Bytes>(nlohmann::json::parse("[0, 255, 7]")).value(), (Bytes { 0, 255, 7 }));
        // A binary JSON value is a second accepted form, next to an array of integers.
        EXPECT_EQ(decode_argument<Bytes>(nlohmann::json::binary({ 0, 1 })).value(), (Bytes { 0, 1 }));
        // Narrowing without a check would turn 256 into 0 and -1 into 255, so both must be errors.
        // The index counts from zero: in [1, 256] the bad item is at index 1. 1.0 is refused
        // although it is whole, because it is parsed as a floating-point number.
        for (auto const& [text, error] : std::vector<std::pair<char const*, std::string>> {
                 { "[1, 256]", "expected an array of bytes, found the integer 256 at index 1" },
                 { "[-1]", "expected an array of bytes, found the integer -1 at index 0" },
                 { "[0, 1.0]", "expected an array of bytes, found the number 1.0 at index 1" },
                 { "\"ab\"", "expected an array of bytes, found a string" },
             }) {
            SCOPED_TRACE(text);
            EXPECT_EQ(error_of(decode_argument<Bytes>(nlohmann::json::parse(text))), error);
        }
    }

    TEST(Arguments, AChannelIsTheTextAPageChannelSerialisesTo)
    {
        // The largest id that fits in 32 bits still decodes.
        EXPECT_EQ(
            decode_argument<ChannelId>(nlohmann::json("__CHANNEL__:4294967295")).value(), ChannelId { 4294967295u });
        // The string rows have no digits, a number one past the maximum, a sign, and a prefix in
        // the wrong case. Their error says only "a string" without quoting the text, and a bare
        // number is not taken as an id.
        for (auto const& [value, found] : std::vector<std::pair<nlohmann::json, std::string>> {
                 { "__CHANNEL__:", "a string" },
                 { "__CHANNEL__:4294967296", "a string" },
                 { "__CHANNEL__:-1", "a string" },
                 { "__channel__:1", "a string" },
                 { 7, "the integer 7" },
             }) {
            SCOPED_TRACE(value.dump());
            EXPECT_EQ(error_of(decode_argument<ChannelId>(value)), "expected a channel, found " + found);
        }
    }

    TEST(Arguments, ChannelMessagesReachThePageInTheShapeItsChannelReads)
    {
        // The braces build the object {"a":1}, which is placed under "message" next to its index.
        EXPECT_EQ(channel_message_script(ChannelId { 9 }, 0, { { "a", 1 } }),
            R"(window.__PAVO_RELAY__.reply({"id":9,"data":{"index":0,"message":{"a":1}}});)");
        // The end marker carries an index as a message does, with "end":true in place of
        // "message".
        EXPECT_EQ(channel_end_script(ChannelId { 9 }, 1),
            R"(window.__PAVO_RELAY__.reply({"id":9,"data":{"end":true,"index":1}});)");
        // A message with a member named __proto__ keeps it as a member.
        EXPECT_EQ(channel_message_script(ChannelId { 9 }, 2, { { "__proto__", 1 } }),
            R"(window.__PAVO_RELAY__.reply({id:9,data:JSON.parse("{\"index\":2,\"message\":{\"__proto__\":1}}")});)");
    }

} // namespace
} // namespace pavo::runtime::bridge
