/*
 * Checks how a JSON text sent by a page turns into a request, or into an error text that names the
 * reason. decode_message takes the text and the Caller, and gets the origin from the caller's
 * address rather than from the text. Two readers that yield MessageFields are tested beside it:
 * read_message for the general case, and read_common_message, which handles plain messages or
 * returns nothing. Their results are compared field by field, because a message must mean the same
 * whichever of them reads it.
 */
#include "runtime/bridge/message_request.h"

#include <gtest/gtest.h>

#include <vector>

namespace pavo::runtime::bridge {
namespace {

    // The path and query make it visible that the whole address, not just its origin part, reaches
    // the request.
    Caller const caller { "main", "main", "http://localhost:3000/settings?tab=1" };

    TEST(MessageRequest, AMessageBecomesARequestWithThePageAsOrigin)
    {
        // The line breaks inside the raw string are whitespace between JSON tokens.
        // customProtocolIpcBlocked is accepted as an option but adds no header, hence the single
        // header expected below.
        auto const request = decode_message(R"({"cmd": "plugin:app|name", "callback": 1, "error": 2,
            "payload": {"label": "main"}, "invokeKey": "k",
            "options": {"headers": {"X-Caller": "one"}, "customProtocolIpcBlocked": true}})",
            caller);
        ASSERT_TRUE(request.has_value()) << request.error();
        EXPECT_EQ(request->command, "plugin:app|name");
        EXPECT_EQ(request->callback, 1u);
        EXPECT_EQ(request->error, 2u);
        EXPECT_EQ(request->invoke_key, "k");
        EXPECT_EQ(request->origin.href(), "http://localhost:3000/settings?tab=1");
        // std::get throws if the payload arrived as Bytes, so this line also checks that a payload
        // without a payloadKind stays JSON.
        EXPECT_EQ(std::get<nlohmann::json>(request->payload), nlohmann::json({ { "label", "main" } }));
        ASSERT_EQ(request->headers.size(), 1u);
        EXPECT_EQ(request->headers[0].value, "one");
    }

    // A payload array of byte values is read apart from the rest of the message
    // (a mebibyte is a million numbers); these are the texts where that reading
    // and the JSON reader's could part.
    TEST(MessageRequest, APayloadArrayMeansTheSameHoweverItIsWritten)
    {
        struct Case {
            char const* name;
            std::string text;
            // Compared as a variant, so the alternative counts as well as the value: [1, 2] must
            // stay a JSON array without the bytes kind, and [ ] with that kind must give empty
            // Bytes.
            Payload payload;
        };
        // By default the kind comes after the payload, so the array is met before the text has
        // said whether it holds bytes or ordinary numbers.
        auto const message = [](std::string_view payload, std::string_view more = R"(, "payloadKind": "bytes")") {
            return R"({"cmd": "c", "callback": 1, "error": 2, "payload": )" + std::string(payload)
                + R"(, "invokeKey": "k")" + std::string(more) + "}";
        };
        std::vector<Case> const cases {
            { "bytes", message("[0, 255, 7]"), Bytes { 0, 255, 7 } },
            { "spacesEverywhere", message(" [ 10 ,\n\t200\r, 0 ] "), Bytes { 10, 200, 0 } },
            { "noBytes", message("[ ]"), Bytes {} },
            { "kindBeforePayload",
                R"({"payloadKind": "bytes", "cmd": "c", "callback": 1, "error": 2, "payload": [5], "invokeKey": "k"})",
                Bytes { 5 } },
            { "jsonKindKeepsNumbers", message("[1, 2]", R"(, "payloadKind": "json")"), nlohmann::json { 1, 2 } },
            { "noKindKeepsNumbers", message("[1, 2]", ""), nlohmann::json { 1, 2 } },
            { "jsonArrayOfOtherValues", message(R"([1, "two", [3]])", ""), nlohmann::json { 1, "two", { 3 } } },
            { "payloadAsAValueAndInAString",
                R"({"cmd": "payload", "callback": 1, "error": 2, "options": {"headers": {"payload": "\"payload\": [9]"}},)"
                R"( "payload": [4], "invokeKey": "k", "payloadKind": "bytes"})",
                Bytes { 4 } },
            // What the quick reading of the array cannot take goes to the JSON reader.
            { "escapedPayloadKey",
                R"({"cmd": "c", "callback": 1, "error": 2, "p\u0061yload": [0, 255], "invokeKey": "k",)"
                R"( "payloadKind": "bytes"})",
                Bytes { 0, 255 } },
            { "payloadInsideThePayload", message(R"({"payload": [1]})", ""),
                nlohmann::json::parse(R"({"payload": [1]})") },
            { "textThatLooksLikeTheEndOfAnArray", message(R"("1]")", ""), nlohmann::json("1]") },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.name);
            auto const request = decode_message(c.text, caller);
            ASSERT_TRUE(request.has_value()) << request.error();
            EXPECT_EQ(request->payload, c.payload);
            // One case has the word payload as its command and the rest have c. Checking it shows
            // that reading the array apart left the other members whole.
            EXPECT_EQ(request->command, c.text.starts_with(R"({"cmd": "payload")") ? "payload" : "c");
        }
    }

    TEST(MessageRequest, AnythingButAValidRequestObjectIsRefusedWithItsReason)
    {
        struct Case {
            char const* name;
            std::string text;
            // The start of the expected text. Parse errors go on with the JSON library's own
            // details, which the test leaves open.
            std::string error;
        };
        // The extra text follows a complete valid message, so the refusal comes from that
        // addition. It has to begin with a comma.
        auto const message = [](std::string_view members) {
            return R"({"cmd": "c", "callback": 1, "error": 2, "payload": {}, "invokeKey": "k")" + std::string(members)
                + "}";
        };
        // Puts the payload last, which lets a case close the array and add a second payload
        // member, as payloadTwice does.
        auto const bytes = [](std::string_view payload) {
            return R"({"cmd": "c", "callback": 1, "error": 2, "invokeKey": "k", "payloadKind": "bytes", "payload": )"
                + std::string(payload) + "}";
        };
        std::string const not_bytes
            = R"(invalid bridge message: a "bytes" payload holds something other than numbers from 0 to 255)";
        // Broken JSON and wrong values are told apart: [01] and [1,] are not JSON and give a parse
        // error, while [256], [1.0] and [1e2] are valid JSON but not whole numbers from 0 to 255
        // written in plain digits. In tooDeep the options are both an array and 200 levels deep,
        // and the depth is what gets reported.
        std::vector<Case> const cases {
            { "notJson", "{", "invalid bridge message: [json.exception.parse_error.101]" },
            { "notAnObject", "[1]", "invalid bridge message: the message is not a JSON object" },
            { "noCmd", R"({"callback": 1, "error": 2, "payload": {}, "invokeKey": "k"})",
                R"(invalid bridge message: missing member "cmd")" },
            { "noPayload", R"({"cmd": "c", "callback": 1, "error": 2, "invokeKey": "k"})",
                R"(invalid bridge message: missing member "payload")" },
            { "noKey", R"({"cmd": "c", "callback": 1, "error": 2, "payload": {}})",
                R"(invalid bridge message: missing member "invokeKey")" },
            { "cmdNotText", R"({"cmd": 1, "callback": 1, "error": 2, "payload": {}, "invokeKey": "k"})",
                R"(invalid bridge message: "cmd" is not a string)" },
            { "keyNotText", R"({"cmd": "c", "callback": 1, "error": 2, "payload": {}, "invokeKey": null})",
                R"(invalid bridge message: "invokeKey" is not a string)" },
            { "negativeCallback", R"({"cmd": "c", "callback": -1, "error": 2, "payload": {}, "invokeKey": "k"})",
                R"(invalid bridge message: "callback" is not a callback identifier)" },
            { "fractionalError", R"({"cmd": "c", "callback": 1, "error": 2.5, "payload": {}, "invokeKey": "k"})",
                R"(invalid bridge message: "error" is not a callback identifier)" },
            { "callbackOver32Bits",
                R"({"cmd": "c", "callback": 4294967296, "error": 2, "payload": {}, "invokeKey": "k"})",
                R"(invalid bridge message: "callback" is not a callback identifier)" },
            { "unknownMember", message(R"(, "extra": 1)"), R"(invalid bridge message: unknown member "extra")" },
            { "optionsNotObject", message(R"(, "options": [])"),
                R"(invalid bridge message: "options" is not an object)" },
            { "unknownOption", message(R"(, "options": {"x": 1})"),
                R"(invalid bridge message: unknown member "options.x")" },
            { "headerNotText", message(R"(, "options": {"headers": {"A": 1}})"),
                R"(invalid bridge message: the value of header "A" is not a string)" },
            { "blockedNotBoolean", message(R"(, "options": {"customProtocolIpcBlocked": "yes"})"),
                R"(invalid bridge message: "options.customProtocolIpcBlocked" is not a boolean)" },
            { "unknownPayloadKind", message(R"(, "payloadKind": "text")"),
                R"(invalid bridge message: "payloadKind" is neither "json" nor "bytes")" },
            { "bytesNotArray", message(R"(, "payloadKind": "bytes")"),
                R"(invalid bridge message: a "bytes" payload is not an array)" },
            { "byteOutOfRange", bytes("[1, 256]"), not_bytes },
            { "byteWithAFraction", bytes("[1.0]"), not_bytes },
            { "byteWithAnExponent", bytes("[1e2]"), not_bytes },
            { "negativeByte", bytes("[-1]"), not_bytes },
            { "nestedArray", bytes("[[1]]"), not_bytes },
            { "leadingZero", bytes("[01]"), "invalid bridge message: [json.exception.parse_error.101]" },
            { "trailingComma", bytes("[1,]"), "invalid bridge message: [json.exception.parse_error.101]" },
            { "missingComma", bytes("[1 2]"), "invalid bridge message: [json.exception.parse_error.101]" },
            { "unclosedArray", R"({"cmd": "c", "callback": 1, "error": 2, "invokeKey": "k", "payload": [1, 2)",
                "invalid bridge message: [json.exception.parse_error.101]" },
            { "payloadTwice", bytes(R"([1], "payload": [2])"),
                R"(invalid bridge message: the member at "/payload" is given more than once)" },
            { "tooDeep", message(R"(, "options": )" + std::string(200, '[') + std::string(200, ']')),
                "invalid bridge message: nested deeper than 128 levels" },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.name);
            auto const request = decode_message(c.text, caller);
            // error() may be read only when there is no value, so a message accepted by mistake
            // has to end the test here.
            ASSERT_FALSE(request.has_value());
            EXPECT_TRUE(request.error().starts_with(c.error)) << request.error();
        }
    }

    // The headers are compared by count, which is enough for the cases that get here: they carry
    // no caller headers, so both counts are 0.
    void expect_same_fields(MessageFields const& fast, MessageFields const& full)
    {
        EXPECT_EQ(fast.command, full.command);
        EXPECT_EQ(fast.callback, full.callback);
        EXPECT_EQ(fast.error, full.error);
        EXPECT_EQ(fast.payload, full.payload);
        EXPECT_EQ(fast.invoke_key, full.invoke_key);
        EXPECT_EQ(fast.headers.size(), full.headers.size());
        // repeatInThePayload depends on this: the quick reader takes text with a and c given
        // twice, but has to note the same repeats as the full one.
        EXPECT_EQ(fast.repeated_members, full.repeated_members);
    }

    // The quick reader of the script's own messages must answer exactly what
    // the full reader does, or leave the text to it.
    TEST(MessageRequest, TheQuickReaderAgreesWithTheFullOneOrStandsAside)
    {
        struct Case {
            char const* name;
            std::string text;
            // Whether the quick reader must give a result. False does not mean invalid: a message
            // with caller headers is valid and still left to the full reader.
            bool quick;
        };
        // The callback 3141592653 is above 2147483647, so it fits in 32 bits only without a sign.
        // The key holds braces, brackets and other punctuation that must be read as string
        // content, not as structure.
        auto const message = [](std::string_view payload, std::string_view more = "") {
            return R"({"cmd":"plugin:echo|echo","callback":3141592653,"error":0,"payload":)" + std::string(payload)
                + std::string(more) + R"(,"invokeKey":"k-.:+=^!/*?&<>()[]{}@%$#"})";
        };
        auto const nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
        // Begins with a comma because it is spliced in after the payload. Its empty headers keep
        // the message within what the quick reader takes; callerHeaders differs from it by one
        // header.
        std::string const plain_options = R"(,"options":{"headers":{},"customProtocolIpcBlocked":true})";
        // The message object is a level of its own: nested(127) makes 128 levels and is taken,
        // nested(128) makes 129 and is not. In largestIdentifier the ten digits of the callback
        // are replaced; the position found in a second copy is valid because both copies have the
        // same text.
        std::vector<Case> const cases {
            { "asTheScriptWritesIt",
                message(R"({"a":[1,-2.5e3,{"b":null}],"s":"\u00e9\"\n"})", R"(,"payloadKind":"json")" + plain_options),
                true },
            { "bytes", message("[0,255,7]", R"(,"payloadKind":"bytes")" + plain_options), true },
            { "noBytes", message("[]", R"(,"payloadKind":"bytes")"), true },
            { "byteLikeJson", message("[0,255,7]"), true },
            { "scalarPayload", message("null"), true },
            { "stringPayload", message(R"("x,}]")"), true },
            { "spacesEverywhere",
                " {\n\"cmd\" : \"c\" ,\t\"callback\" :1, \"error\": 2 ,\"payload\" : { } ,\"invokeKey\":\"k\" }\r\n",
                true },
            { "repeatInThePayload", message(R"({"a":1,"b":{"c":1,"c":2},"a":3})"), true },
            { "largestIdentifier", message("1").replace(message("1").find("3141592653"), 10, "4294967295"), true },
            { "deepestPayload", message(nested(127)), true },
            { "tooDeepAPayload", message(nested(128)), false },
            { "callerHeaders", message("{}", R"(,"options":{"headers":{"X-A":"1"},"customProtocolIpcBlocked":true})"),
                false },
            { "escapedName", R"({"cm\u0064":"c","callback":1,"error":2,"payload":{},"invokeKey":"k"})", false },
            { "nonAsciiCommand", R"({"cmd":"é","callback":1,"error":2,"payload":{},"invokeKey":"k"})", false },
            { "leadingZero", R"({"cmd":"c","callback":01,"error":2,"payload":{},"invokeKey":"k"})", false },
            { "identifierTooLarge", R"({"cmd":"c","callback":4294967296,"error":2,"payload":{},"invokeKey":"k"})",
                false },
            { "fractionalIdentifier", R"({"cmd":"c","callback":1.0,"error":2,"payload":{},"invokeKey":"k"})", false },
            { "commandTwice", R"({"cmd":"c","cmd":"d","callback":1,"error":2,"payload":{},"invokeKey":"k"})", false },
            { "unknownMember", message("{}", R"(,"x":1)"), false },
            { "missingKey", R"({"cmd":"c","callback":1,"error":2,"payload":{}})", false },
            { "trailingText", message("{}") + "x", false },
            { "invalidPayload", message("[1,]"), false },
            { "notABytePayload", message("[256]", R"(,"payloadKind":"bytes")"), false },
            { "unknownKind", message("{}", R"(,"payloadKind":"text")"), false },
            { "notAnObject", "[]", false },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.name);
            auto const quick = read_common_message(c.text);
            // A wrong answer is recorded without ending the test, so the remaining cases still
            // run.
            EXPECT_EQ(quick.has_value(), c.quick);
            if (!quick)
                continue;
            // Text taken by the quick reader must be valid for the full one too, or a message
            // would be accepted or refused depending on which of them read it.
            auto const full = read_message(c.text);
            ASSERT_TRUE(full.has_value()) << full.error();
            expect_same_fields(*quick, *full);
        }
    }

    TEST(MessageRequest, APageWithoutAnAddressYetIsRefused)
    {
        // The message itself is well formed, so the refusal comes from the empty address, which
        // has no scheme and no base to resolve against.
        auto const request
            = decode_message(R"({"cmd": "c", "callback": 1, "error": 2, "payload": {}, "invokeKey": "k"})",
                Caller { "main", "main", "" });
        ASSERT_FALSE(request.has_value());
        EXPECT_EQ(request.error(), "the page's address is not a valid URL: RelativeUrlWithoutBase");
    }

} // namespace
} // namespace pavo::runtime::bridge
