#include "runtime/bridge/response.h"

#include <gtest/gtest.h>

#include <map>

namespace pavo::runtime::bridge {
namespace {

    std::map<std::string, std::string> headers_of(HttpReply const& reply)
    {
        std::map<std::string, std::string> headers;
        for (auto const& [name, value] : reply.headers)
            EXPECT_TRUE(headers.emplace(name, value).second) << "twice: " << name;
        return headers;
    }

    TEST(Response, ProtocolRepliesCarryTheOutcomeTheCrossOriginHeadersAndAContentType)
    {
        struct Case {
            char const* name;
            HttpReply reply;
            int status;
            std::map<std::string, std::string> headers;
            HttpBody body;
        };
        auto const cors = [](std::map<std::string, std::string> more) {
            more.emplace("Access-Control-Allow-Origin", "*");
            more.emplace("Access-Control-Expose-Headers", "Pavo-Response");
            return more;
        };
        std::vector<Case> const cases {
            { "value", http_reply(Response::ok({ { "a", "é" } })), 200,
                cors({ { "Pavo-Response", "ok" }, { "Content-Type", "application/json" } }), R"({"a":"é"})" },
            { "null", http_reply(Response::ok(nullptr)), 200,
                cors({ { "Pavo-Response", "ok" }, { "Content-Type", "application/json" } }), "null" },
            { "errorText", http_reply(Response::error("Command x not found")), 200,
                cors({ { "Pavo-Response", "error" }, { "Content-Type", "text/plain" } }), "Command x not found" },
            { "bytes", http_reply(Response { Outcome::Ok, Bytes { 0, 'a' } }), 200,
                cors({ { "Pavo-Response", "ok" }, { "Content-Type", "application/octet-stream" } }), Bytes { 0, 'a' } },
            { "refusedRequest", http_reply(405, "only POST and OPTIONS are allowed"), 405,
                cors({ { "Pavo-Response", "error" }, { "Content-Type", "text/plain" } }),
                "only POST and OPTIONS are allowed" },
            { "preflight", preflight_reply(), 200,
                cors({ { "Access-Control-Allow-Methods", "POST, OPTIONS" }, { "Access-Control-Allow-Headers", "*" } }),
                "" },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.reply.status, c.status);
            EXPECT_EQ(headers_of(c.reply), c.headers);
            EXPECT_EQ(c.reply.body, c.body);
        }
    }

    TEST(Response, TextThatIsNotUtf8NeverBreaksAReply)
    {
        // A command name is whatever bytes the page put in its path.
        auto const error = Response::error("Command \xff not found");
        EXPECT_EQ(http_reply(Response::ok(nlohmann::json("\xff"))).body, HttpBody("\"\xef\xbf\xbd\""));
        EXPECT_EQ(message_reply_script(1, 2, error),
            "window.__PAVO_INTERNALS__.runCallback(2, JSON.parse(\"\\\"Command \xef\xbf\xbd not found\\\"\"));");
    }

    // The value reaches the page as JSON text inside a string literal: escaped
    // twice, once as JSON and once as the literal holding it.
    TEST(Response, MessageRepliesCallTheCallbackOfTheirOutcome)
    {
        EXPECT_EQ(message_reply_script(7, 8, Response::ok({ { "name", "Pavo" } })),
            R"(window.__PAVO_INTERNALS__.runCallback(7, JSON.parse("{\"name\":\"Pavo\"}"));)");
        EXPECT_EQ(message_reply_script(7, 8, Response::error("a \"quoted\" </script>")),
            R"(window.__PAVO_INTERNALS__.runCallback(8, JSON.parse("\"a \\\"quoted\\\" </script>\""));)");
        // Bytes as their values, every width of number among them.
        EXPECT_EQ(message_reply_script(7, 8, Response { Outcome::Ok, Bytes { 0, 9, 10, 99, 100, 200, 255 } }),
            R"(window.__PAVO_INTERNALS__.runCallback(7, JSON.parse("[0,9,10,99,100,200,255]"));)");
        EXPECT_EQ(message_reply_script(7, 8, Response { Outcome::Ok, Bytes {} }),
            R"(window.__PAVO_INTERNALS__.runCallback(7, JSON.parse("[]"));)");
        EXPECT_EQ(console_error_script("bad\nmessage"), R"(console.error("bad\nmessage");)");
    }

} // namespace
} // namespace pavo::runtime::bridge
