/*
 * Checks how a call that arrives as a method, path, headers and body becomes a request, in two
 * steps. decode_protocol_head judges the method, headers and path and gives a ProtocolHead, a
 * Preflight or an error with a status; decode_protocol_body then joins the head with the body and
 * the Caller. The helpers start from the headers of a good call and remove, replace or add one, so
 * a refusal can be traced to a single difference. The refusals here use 405 for the method, 413
 * for size and 500 for the rest.
 */
#include "runtime/bridge/protocol_request.h"

#include <gtest/gtest.h>

#include <vector>

namespace pavo::runtime::bridge {
namespace {

    using Headers = std::vector<HeaderView>;

    // The headers the bridge script sends, for a page of the development server.
    Headers script_headers()
    {
        // The error identifier is the largest 32-bit value, so a good call tests that bound as
        // well.
        return {
            { "Content-Type", "application/json" },
            { "Pavo-Callback", "12" },
            { "Pavo-Error", "4294967295" },
            { "Pavo-Invoke-Key", "abcdefghij0123456789" },
            { "Origin", "http://localhost:3000" },
        };
    }

    // The name is compared exactly, so it must be spelled as in script_headers(). A name that is
    // not there removes nothing, which lets with() also add a new header such as Content-Length.
    Headers without(std::string_view name)
    {
        Headers headers = script_headers();
        std::erase_if(headers, [&](auto const& h) { return h.name == name; });
        return headers;
    }

    Headers with(std::string_view name, std::string_view value)
    {
        Headers headers = without(name);
        headers.push_back({ name, value });
        return headers;
    }

    // Leaves a header of the same name in place, unlike with(), so a name can be given twice.
    Headers plus(std::string_view name, std::string_view value)
    {
        Headers headers = script_headers();
        headers.push_back({ name, value });
        return headers;
    }

    // The path /settings sets this address apart from the Origin header, so a test can tell which
    // of the two became the request's origin.
    Caller const caller { "main", "main", "http://localhost:3000/settings" };

    TEST(ProtocolRequest, EveryRefusalHasItsStatusAndText)
    {
        struct Case {
            char const* name;
            std::string_view method;
            Headers headers;
            int status;
            std::string text;
        };
        // Method names are matched by case, so post is refused like PUT. Identifiers must be bare
        // digits: a sign, a space, a 0x prefix or an empty value is turned down, and 4294967296 is
        // one over 32 bits. Browsers send null for an opaque origin, and it fails as a URL. The
        // repeated key is in lower case, which shows that repeats are found across spellings. The
        // longest Content-Length does not fit in 64 bits and must still count as too large.
        std::vector<Case> const cases {
            { "get", "GET", script_headers(), 405, "only POST and OPTIONS are allowed" },
            { "put", "PUT", script_headers(), 405, "only POST and OPTIONS are allowed" },
            { "lowerCasePost", "post", script_headers(), 405, "only POST and OPTIONS are allowed" },
            { "noCallback", "POST", without("Pavo-Callback"), 500, "missing Pavo-Callback header" },
            { "noError", "POST", without("Pavo-Error"), 500, "missing Pavo-Error header" },
            { "noKey", "POST", without("Pavo-Invoke-Key"), 500, "missing Pavo-Invoke-Key header" },
            { "noOrigin", "POST", without("Origin"), 500, "missing Origin header" },
            { "callbackNotDecimal", "POST", with("Pavo-Callback", "0x1f"), 500,
                "the Pavo-Callback header is not a decimal callback identifier" },
            { "callbackSigned", "POST", with("Pavo-Callback", "-1"), 500,
                "the Pavo-Callback header is not a decimal callback identifier" },
            { "callbackEmpty", "POST", with("Pavo-Callback", ""), 500,
                "the Pavo-Callback header is not a decimal callback identifier" },
            { "callbackSpaced", "POST", with("Pavo-Callback", " 1"), 500,
                "the Pavo-Callback header is not a decimal callback identifier" },
            { "errorOver32Bits", "POST", with("Pavo-Error", "4294967296"), 500,
                "the Pavo-Error header is not a decimal callback identifier" },
            { "opaqueOrigin", "POST", with("Origin", "null"), 500,
                "the Origin header is not a valid URL: RelativeUrlWithoutBase" },
            { "textBody", "POST", with("Content-Type", "text/plain;charset=UTF-8"), 500,
                "content type text/plain;charset=UTF-8 is not implemented" },
            { "noContentType", "POST", without("Content-Type"), 500, "missing Content-Type header" },
            { "keyTwice", "POST", plus("pavo-invoke-key", "other"), 500,
                "the Pavo-Invoke-Key header is given more than once" },
            { "declaredTooLarge", "POST", with("Content-Length", "67108865"), 413,
                "the request body is larger than 67108864 bytes" },
            { "declaredBeyondAnyNumber", "POST", with("Content-Length", "99999999999999999999999"), 413,
                "the request body is larger than 67108864 bytes" },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.name);
            auto const head = decode_protocol_head(c.method, "/plugin%3Aapp%7Cname", c.headers);
            ASSERT_FALSE(head.has_value());
            EXPECT_EQ(head.error().status, c.status);
            EXPECT_EQ(head.error().text, c.text);
        }
        // 67108864 is 64 * 1024 * 1024, and declaredTooLarge is one byte more, so together they
        // pin the limit from both sides.
        EXPECT_TRUE(decode_protocol_head("POST", "/plugin%3Aapp%7Cname", with("Content-Length", "67108864")))
            << "a length at the limit is not too large";
    }

    TEST(ProtocolRequest, OptionsIsAPreflightWhateverItsHeaders)
    {
        // No headers are given, so a reader that looked for the required ones before the method
        // would refuse this.
        auto const head = decode_protocol_head("OPTIONS", "/anything", Headers {});
        ASSERT_TRUE(head.has_value());
        EXPECT_TRUE(std::holds_alternative<Preflight>(*head));
    }

    // For tests that need a good head. The check is an EXPECT because an ASSERT returns without a
    // value and cannot stand in a function that has a result. std::get throws if the head turns
    // out to be a preflight.
    ProtocolHead decoded_head(Headers const& headers, std::string_view path = "/plugin%3Aapp%7Cname")
    {
        auto head = decode_protocol_head("POST", path, headers);
        EXPECT_TRUE(head.has_value()) << (head ? "" : head.error().text);
        return std::get<ProtocolHead>(std::move(*head));
    }

    std::span<std::uint8_t const> bytes_of(std::string_view text)
    {
        // A view of the characters, not a copy, so the text has to outlive the span.
        return { reinterpret_cast<std::uint8_t const*>(text.data()), text.size() };
    }

    TEST(ProtocolRequest, AJsonCallBecomesARequest)
    {
        // Header names are matched whatever their case.
        Headers headers = without("Pavo-Callback");
        headers.push_back({ "pavo-callback", "10" });
        headers.push_back({ "X-Caller", "one" });
        auto request
            = decode_protocol_body(decoded_head(headers, "/plugin%3Aapp%7Cname"), bytes_of(R"({"flags": 3})"), caller);
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->command, "plugin:app|name");
        EXPECT_EQ(request->callback, 10u);
        EXPECT_EQ(request->error, 4294967295u);
        EXPECT_EQ(request->invoke_key, "abcdefghij0123456789");
        EXPECT_EQ(request->origin.href(), "http://localhost:3000/") << "the Origin header, not the page's address";
        EXPECT_EQ(std::get<nlohmann::json>(request->payload), nlohmann::json({ { "flags", 3 } }));
        EXPECT_EQ(request->window_label, "main");
        EXPECT_EQ(request->webview_label, "main");
        // Six headers went in. The content type, origin, key and two callback headers are used up
        // by decoding, which leaves X-Caller.
        ASSERT_EQ(request->headers.size(), 1u) << "the bridge's own headers are not passed on";
        EXPECT_EQ(request->headers[0].name, "X-Caller");
    }

    TEST(ProtocolRequest, BodiesByContentType)
    {
        struct Case {
            char const* name;
            std::string_view content_type;
            std::string_view body;
            Payload payload;
        };
        // An empty body means an empty object for JSON but empty Bytes for octet-stream. The
        // length 3 is given by hand because the view would otherwise end at the leading zero byte.
        // Case, white space before the semicolon and the charset after it do not affect how the
        // body is read.
        std::vector<Case> const cases {
            { "emptyJsonIsNoArguments", "application/json", "", nlohmann::json::object() },
            { "jsonWithCharset", "Application/JSON; charset=utf-8", "[1,2]", nlohmann::json { 1, 2 } },
            { "spaceBeforeTheParameters", "application/json \t; charset=utf-8", "[1]", nlohmann::json { 1 } },
            { "bytesKeptAsTheyAre", "application/octet-stream", std::string_view("\x00\xff{", 3),
                Bytes { 0x00, 0xff, '{' } },
            { "noBytes", "application/octet-stream", "", Bytes {} },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.name);
            auto request
                = decode_protocol_body(decoded_head(with("Content-Type", c.content_type)), bytes_of(c.body), caller);
            ASSERT_TRUE(request.has_value());
            EXPECT_EQ(request->payload, c.payload);
        }
    }

    TEST(ProtocolRequest, BadBodiesAreRefusedWithoutThrowing)
    {
        struct Case {
            char const* name;
            std::string body;
            int status;
            std::string text_start;
        };
        // The tooLarge body is one byte over the limit and consists of spaces, which are not valid
        // JSON either, so its 413 shows that size is judged before the text. These headers carry
        // no Content-Length, so the check of the declared length cannot have caught it.
        std::vector<Case> const cases {
            { "truncated", R"({"a": )", 500, "the request body is not valid JSON: " },
            { "notUtf8", "\"\xff\"", 500, "the request body is not valid JSON: " },
            { "twoValues", "1 2", 500, "the request body is not valid JSON: " },
            { "tooDeep", std::string(129, '[') + std::string(129, ']'), 500,
                "the request body is not valid JSON: nested deeper than 128 levels" },
            { "tooLarge", std::string(max_body_bytes + 1, ' '), 413, "the request body is larger than 67108864 bytes" },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.name);
            auto request = decode_protocol_body(decoded_head(script_headers()), bytes_of(c.body), caller);
            ASSERT_FALSE(request.has_value());
            EXPECT_EQ(request.error().status, c.status);
            EXPECT_TRUE(request.error().text.starts_with(c.text_start)) << request.error().text;
        }
        // Exactly 128 levels are accepted, so the limit lies between this text and the 129 levels
        // of tooDeep.
        auto const deep_enough = std::string(128, '[') + std::string(128, ']');
        EXPECT_TRUE(decode_protocol_body(decoded_head(script_headers()), bytes_of(deep_enough), caller));
    }

    TEST(ProtocolRequest, TheCommandIsThePercentDecodedPath)
    {
        struct Case {
            std::string_view path;
            std::string_view command;
        };
        // The leading slash is dropped, and both / and the empty path give an empty command, which
        // is not refused at this stage. E2 82 AC are the three UTF-8 bytes of the euro sign; %zz
        // is not a valid escape and stays as written.
        for (auto const& c : {
                 Case { "/plugin%3Anotification%7Cnotify", "plugin:notification|notify" },
                 Case { "/hello%20world", "hello world" },
                 Case { "/", "" },
                 Case { "", "" },
                 Case { "/%E2%82%AC%zz", "\u20ac%zz" },
             }) {
            SCOPED_TRACE(c.path);
            EXPECT_EQ(decoded_head(script_headers(), c.path).command, c.command);
        }
    }

} // namespace
} // namespace pavo::runtime::bridge
