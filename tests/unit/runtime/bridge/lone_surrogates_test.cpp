/*
 * Checks that JSON text with unpaired surrogate escapes is made readable, and that this holds on
 * both ways a call can arrive. The first test works on raw text; the second sends the same path
 * through decode_message and through decode_protocol_head followed by decode_protocol_body, and
 * expects the same string from both. The last covers leading_callback_ids, which finds the two
 * callback numbers even in text that is not valid JSON.
 */
#include "runtime/bridge/json_text.h"
#include "runtime/bridge/message_request.h"
#include "runtime/bridge/protocol_request.h"

#include <gtest/gtest.h>

namespace pavo::runtime::bridge {
namespace {

    // What JSON.stringify writes for strings a page may hold, and what the
    // native side reads: U+FFFD for each half of a pair that stands alone.
    TEST(LoneSurrogates, EachLoneHalfBecomesTheReplacementCharacterAndPairsStay)
    {
        struct Case {
            std::string text;
            std::string expected;
        };
        std::vector<Case> const cases {
            { R"("/draft-\ud83d")", R"("/draft-\ufffd")" },
            { R"("\ude00 trailing half first")", R"("\ufffd trailing half first")" },
            { R"("\ud83d\ude00 a whole pair")", R"("\ud83d\ude00 a whole pair")" },
            { R"("\ud83d\ud83d\ude00")", R"("\ufffd\ud83d\ude00")" },
            { R"("\uD83D upper case")", R"("\ufffd upper case")" },
            { R"("\ude00\ud83d reversed")", R"("\ufffd\ufffd reversed")" },
            // An escaped backslash followed by text is not an escape.
            { R"("\\ud83d")", R"("\\ud83d")" },
            { R"("\\\ud83d")", R"("\\\ufffd")" },
            { R"({"\ud83d":1})", R"({"\ufffd":1})" },
            { R"("\ud83d)", R"("\ufffd)" },
            { R"("\ud8)", R"("\ud8)" },
            { R"("\u00e9 nothing to do")", R"("\u00e9 nothing to do")" },
        };
        for (auto const& c : cases) {
            std::string text = c.text;
            // The call edits text in place and returns whether it changed anything. The order in
            // which the macro's two arguments are evaluated is not fixed, so the second comparison
            // gives the right answer even if the first one sees text before the edit.
            EXPECT_EQ(replace_lone_surrogate_escapes(text), text != c.text || c.text != c.expected) << c.text;
            EXPECT_EQ(text, c.expected) << c.text;
        }
    }

    TEST(LoneSurrogates, BothPathsReadTheStringAsThePlatformSendsIt)
    {
        // The last two values are the document's origin and number, which the protocol path has to
        // carry over into the request.
        Caller const caller { "main", "main", "http://localhost:3000/", "http://localhost:3000", 1 };
        auto const message = decode_message(
            R"({"callback":1,"error":2,"cmd":"plugin:path|normalize","payload":{"path":"/draft-\ud83d"},"invokeKey":"k"})",
            caller);
        ASSERT_TRUE(message.has_value()) << message.error();
        // EF BF BD is U+FFFD in UTF-8, the form the escape takes once parsed.
        EXPECT_EQ(std::get<nlohmann::json>(message->payload)["path"], "/draft-\xEF\xBF\xBD");

        std::string const body = R"({"path":"/draft-\ud83d"})";
        std::vector<HeaderView> const headers { { "Content-Type", "application/json" }, { "Pavo-Callback", "1" },
            { "Pavo-Error", "2" }, { "Pavo-Invoke-Key", "k" }, { "Origin", "http://localhost:3000" } };
        auto head = decode_protocol_head("POST", "/plugin%3Apath%7Cnormalize", headers);
        ASSERT_TRUE(head.has_value());
        // The head is moved out of its result and used up here; it brings the command and callback
        // numbers, which the body does not contain.
        auto const request
            = decode_protocol_body(std::get<ProtocolHead>(std::move(*head)), Bytes(body.begin(), body.end()), caller);
        ASSERT_TRUE(request.has_value()) << request.error().text;
        EXPECT_EQ(std::get<nlohmann::json>(request->payload)["path"], "/draft-\xEF\xBF\xBD");
        EXPECT_EQ(request->document, 1u);
        EXPECT_EQ(request->document_origin, "http://localhost:3000");
    }

    TEST(LoneSurrogates, AMessageThatCannotBeReadStillNamesItsCallbacks)
    {
        struct Case {
            std::string_view text;
            std::optional<std::pair<std::uint32_t, std::uint32_t>> ids;
        };
        // Both identifiers have to come first, in this order, and fit in 32 bits: 4294967295 is
        // read, 4294967296 is not. What follows them may be broken.
        std::vector<Case> const cases {
            { R"({"callback":12,"error":34,"cmd":"x","payload":{bad})", std::pair { 12u, 34u } },
            { R"({"callback":4294967295,"error":0,)", std::pair { 4294967295u, 0u } },
            { R"({"callback":4294967296,"error":0,)", std::nullopt },
            { R"({"cmd":"x","callback":1,"error":2})", std::nullopt },
            { R"({"callback":1,"cmd":"x"})", std::nullopt },
            { R"({"callback":,"error":2})", std::nullopt },
            { "", std::nullopt },
        };
        for (auto const& c : cases) {
            auto const ids = leading_callback_ids(c.text);
            // An ASSERT, because the comparison below dereferences c.ids, which must hold a value
            // whenever ids does.
            ASSERT_EQ(ids.has_value(), c.ids.has_value()) << c.text;
            if (ids) {
                EXPECT_EQ(std::pair(ids->callback, ids->error), *c.ids) << c.text;
            }
        }
    }

} // namespace
} // namespace pavo::runtime::bridge
