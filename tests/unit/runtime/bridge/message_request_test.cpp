#include "runtime/bridge/message_request.h"

#include <gtest/gtest.h>

#include <vector>

namespace pavo::runtime::bridge {
namespace {

    Caller const caller { "main", "main", "http://localhost:3000/settings?tab=1" };

    TEST(MessageRequest, AMessageBecomesARequestWithThePageAsOrigin)
    {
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
        EXPECT_EQ(std::get<nlohmann::json>(request->payload), nlohmann::json({ { "label", "main" } }));
        ASSERT_EQ(request->headers.size(), 1u);
        EXPECT_EQ(request->headers[0].value, "one");
    }

    TEST(MessageRequest, BytesTravelAsAnArrayOfNumbers)
    {
        auto const request = decode_message(
            R"({"cmd": "c", "callback": 1, "error": 2, "payload": [0, 255, 7], "invokeKey": "k", "payloadKind": "bytes"})",
            caller);
        ASSERT_TRUE(request.has_value()) << request.error();
        EXPECT_EQ(std::get<Bytes>(request->payload), (Bytes { 0, 255, 7 }));
    }

    TEST(MessageRequest, AnythingButAValidRequestObjectIsRefusedWithItsReason)
    {
        struct Case {
            char const* name;
            std::string text;
            std::string error;
        };
        auto const message = [](std::string_view members) {
            return R"({"cmd": "c", "callback": 1, "error": 2, "payload": {}, "invokeKey": "k")" + std::string(members)
                + "}";
        };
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
            { "byteOutOfRange",
                R"({"cmd": "c", "callback": 1, "error": 2, "payload": [256], "invokeKey": "k", "payloadKind": "bytes"})",
                R"(invalid bridge message: a "bytes" payload holds something other than numbers from 0 to 255)" },
            { "tooDeep", message(R"(, "options": )" + std::string(200, '[') + std::string(200, ']')),
                "invalid bridge message: nested deeper than 128 levels" },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.name);
            auto const request = decode_message(c.text, caller);
            ASSERT_FALSE(request.has_value());
            EXPECT_TRUE(request.error().starts_with(c.error)) << request.error();
        }
    }

    TEST(MessageRequest, APageWithoutAnAddressYetIsRefused)
    {
        auto const request
            = decode_message(R"({"cmd": "c", "callback": 1, "error": 2, "payload": {}, "invokeKey": "k"})",
                Caller { "main", "main", "" });
        ASSERT_FALSE(request.has_value());
        EXPECT_EQ(request.error(), "the page's address is not a valid URL: RelativeUrlWithoutBase");
    }

} // namespace
} // namespace pavo::runtime::bridge
