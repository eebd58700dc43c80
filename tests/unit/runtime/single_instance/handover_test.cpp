/*
 * Pins down the text formats two launches have to agree on: the socket address made from an
 * identifier, and the message that carries a directory and arguments. Handovers are encoded,
 * decoded and built from raw launch data, with bytes that are not UTF-8 repaired or left out by
 * the sender and refused by the receiver. The last test checks the UTF-8 validator itself at the
 * edges of its ranges.
 */
#include "runtime/services/single_instance/guard_address.h"
#include "runtime/services/single_instance/handover.h"
#include "web/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pavo::runtime::single_instance {
namespace {

    using namespace std::string_literals;

    // Each dot or hyphen becomes one underscore and runs are not merged, so "a.-b" gives "a__b".
    TEST(GuardAddress, ReplacesDotsAndHyphensOfTheIdentifier)
    {
        struct Case {
            std::string identifier;
            std::string address;
        };
        for (auto const& [identifier, address] : std::vector<Case> {
                 { "ai.pavo.desktop", "/tmp/ai_pavo_desktop_si.sock" },
                 { "com.my-company.my-app", "/tmp/com_my_company_my_app_si.sock" },
                 { "a.-b", "/tmp/a__b_si.sock" },
                 { "plain", "/tmp/plain_si.sock" },
             })
            EXPECT_EQ(guard_address(identifier), address) << identifier;
    }

    TEST(HandoverEncoding, IsTheDirectoryTwoZerosAndZeroSeparatedArguments)
    {
        // Zeros stand between arguments and none follows the last one; a trailing zero would
        // decode as one more, empty argument.
        EXPECT_EQ(encode_handover({ "/home/ana", { "/usr/bin/pavo", "--x", "a b" } }),
            "/home/ana\0\0/usr/bin/pavo\0--x\0a b"s);
        EXPECT_EQ(encode_handover({ "", { "pavo" } }), "\0\0pavo"s);
    }

    TEST(HandoverEncoding, RoundTripsWhatALaunchCanSend)
    {
        // Every case has at least one argument, since decoding never yields an empty list. The
        // empty ones matter most: "/tmp" with "" and "x" is sent as "/tmp", three zeros and "x",
        // and must not lose its first argument.
        std::vector<Handover> const cases {
            { "/home/ana", { "/usr/bin/pavo" } },
            { "/home/ana/Mes documents", { "/usr/bin/pavo", "un fichier.txt", "  leading and trailing  " } },
            { "/srv/données/日本", { "pavo", "é", "Ελληνικά", "😀 emoji", "\u00A0nbsp" } },
            { "", { "pavo", "after an empty directory" } },
            { "/", { "pavo", "", "between empties", "" } },
            { "/", { "" } },
            { "/tmp", { "", "x" } },
        };
        for (auto const& handover : cases) {
            auto const decoded = decode_handover(encode_handover(handover));
            ASSERT_TRUE(decoded) << encode_handover(handover);
            EXPECT_EQ(*decoded, handover) << encode_handover(handover);
        }
    }

    // Only the first pair ends the directory. Later zeros each separate two arguments, so in
    // "/d\0\0a\0\0b" the second pair encloses an empty argument between "a" and "b".
    TEST(HandoverDecoding, SplitsAtTheFirstPairOfZeros)
    {
        struct Case {
            std::string message;
            Handover expected;
        };
        std::vector<Case> const cases {
            // Plain text from another program, an empty message from a peer that
            // closes at once, and lone zeros: no pair, so nothing is known.
            { "hello from somewhere", { "", { "" } } },
            { "", { "", { "" } } },
            { "a\0b\0c"s, { "", { "" } } },
            { "\0\0"s, { "", { "" } } },
            { "/d\0\0"s, { "/d", { "" } } },
            // Three zeros: the pair ends the directory, the third starts an empty argument.
            { "/d\0\0\0a"s, { "/d", { "", "a" } } },
            { "/d\0\0a\0\0b"s, { "/d", { "a", "", "b" } } },
            { "/d\0\0a\0"s, { "/d", { "a", "" } } },
        };
        for (auto const& [message, expected] : cases) {
            auto const decoded = decode_handover(message);
            // A message without a pair still decodes, to an empty directory and one empty
            // argument. That differs from the missing result given for bytes that are not UTF-8.
            ASSERT_TRUE(decoded);
            EXPECT_EQ(*decoded, expected) << testing::PrintToString(message);
        }
    }

    TEST(HandoverDecoding, DropsAMessageThatIsNotUtf8)
    {
        // One bad sequence loses the whole message, whether it is in the directory or in an
        // argument. The last text has no pair of zeros and would otherwise decode to the blank
        // handover, so the check covers messages that are never split.
        for (auto const& message : std::vector<std::string> {
                 "/d\0\0pavo\0\xff"s,
                 "\x80\0\0pavo"s,
                 "/d\0\0\xC0\xAF"s, // overlong "/"
                 "/d\0\0\xED\xA0\x80"s, // a surrogate
                 "/d\0\0\xF4\x90\x80\x80"s, // past U+10FFFF
                 "/d\0\0caf\xC3"s, // cut in the middle of a character
                 "plain \xE2\x82 text",
             })
            EXPECT_FALSE(decode_handover(message)) << testing::PrintToString(message);
    }

    TEST(HandoverOfThisLaunch, KeepsTheMessageUtf8)
    {
        struct Case {
            std::string directory;
            std::vector<std::string> arguments;
            Handover expected;
        };
        // In the last argument, 0xED may not be followed by 0xA0, so each of the three bytes is a
        // bad sequence of its own and gives three U+FFFD. The cut character in "caf\xC3" gives
        // one.
        std::vector<Case> const cases {
            { "/home/ana", { "pavo", "é ü" }, { "/home/ana", { "pavo", "é ü" } } },
            // A directory that is not UTF-8 is not sent at all.
            { "/home/\xff", { "pavo" }, { "", { "pavo" } } },
            // An argument that is not UTF-8 is repaired, one U+FFFD per bad sequence.
            { "/", { "pavo", "a\xffz", "caf\xC3", "\xED\xA0\x80" },
                { "/", { "pavo", "a\uFFFDz", "caf\uFFFD", "\uFFFD\uFFFD\uFFFD" } } },
        };
        for (auto const& [directory, arguments, expected] : cases) {
            auto const handover = make_handover(directory, arguments);
            EXPECT_EQ(handover, expected);
            // What the sender builds must pass the receiver's UTF-8 check, or the launch would be
            // dropped without a trace.
            EXPECT_EQ(decode_handover(encode_handover(handover)), expected);
        }
    }

    TEST(Utf8, AcceptsEveryWellFormedBoundary)
    {
        // The values sit on both sides of each change in length: U+007F and U+0080, U+07FF and
        // U+0800, U+FFFF and U+10000. U+D7FF and U+E000 enclose the surrogates, and U+10FFFF is
        // the last code point.
        for (auto const& text : std::vector<std::string> {
                 "",
                 "ascii",
                 "\x7F",
                 "\xC2\x80",
                 "\xDF\xBF",
                 "\xE0\xA0\x80",
                 "\xED\x9F\xBF",
                 "\xEE\x80\x80",
                 "\xEF\xBF\xBF",
                 "\xF0\x90\x80\x80",
                 "\xF4\x8F\xBF\xBF",
             })
            EXPECT_TRUE(web::is_valid_utf8(text)) << testing::PrintToString(text);
        // The first three are overlong forms just below the smallest value for their length. Then
        // come a lead byte past U+10FFFF, a five-byte form, a character cut short, and a lead byte
        // followed by an ordinary "A".
        for (auto const& text : std::vector<std::string> {
                 "\xC1\xBF",
                 "\xE0\x9F\xBF",
                 "\xF0\x8F\xBF\xBF",
                 "\xF5\x80\x80\x80",
                 "\xF8\x88\x80\x80\x80",
                 "\xC2",
                 "\xC2\x41",
             })
            EXPECT_FALSE(web::is_valid_utf8(text)) << testing::PrintToString(text);
    }

} // namespace
} // namespace pavo::runtime::single_instance
