/*
 * Checks the forms in which a command's `Response` goes back to the page. `http_reply` turns it
 * into a status, headers and a body, while `message_reply_script` turns it into a script that
 * passes the callback's identifier and the data to the page's relay. `script_expression` decides
 * whether JSON text can stand in a script as a literal or has to go through `JSON.parse`. The
 * expected texts are compared whole, so a change of one character in a reply fails here.
 */
#include "runtime/bridge/json_text.h"
#include "runtime/bridge/response.h"

#include <gtest/gtest.h>

#include <map>

namespace pavo::runtime::bridge {
namespace {

    // Turns the reply's list of headers into a map, so that tests need not depend on their order.
    // A map would silently drop a second header of the same name, so a failed `emplace` is
    // reported as a test failure.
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
        // Adds the two headers that the replies below share, the preflight among them, to those of
        // one case.
        auto const cors = [](std::map<std::string, std::string> more) {
            more.emplace("Access-Control-Allow-Origin", "*");
            more.emplace("Access-Control-Expose-Headers", "Pavo-Response");
            return more;
        };
        // An error from a command still has status 200: `Pavo-Response` tells the page the
        // outcome. A request refused before it reaches a command has its own status, here 405, and
        // says `error` as well. The content type follows the body: JSON for a value, plain text
        // for an error, octet-stream for bytes.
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
        // The byte 0xFF cannot occur in UTF-8, so it is replaced by U+FFFD, which takes the three
        // bytes EF BF BD. The quotes around it belong to the JSON string.
        EXPECT_EQ(http_reply(Response::ok(nlohmann::json("\xff"))).body, HttpBody("\"\xef\xbf\xbd\""));
        EXPECT_EQ(message_reply_script(1, 2, error),
            "window.__PAVO_RELAY__.reply({\"id\":2,\"data\":\"Command \xef\xbf\xbd not found\"});");
    }

    // A reply is one record in the one shape the engine runs without compiling
    // it; a large value or one naming `__proto__` goes through JSON.parse,
    // escaped twice, once as JSON and once as the string literal holding it.
    TEST(Response, MessageRepliesCallTheCallbackOfTheirOutcome)
    {
        struct Case {
            char const* name;
            Response response;
            std::string script;
        };
        std::string const large_text(64 * 1024, 'a');
        // The 32768 digits, 32767 commas and two brackets make 65537 characters, against a limit
        // of 65536. The length of the written text counts, not the number of bytes in the value.
        Bytes const large_bytes(32 * 1024, 7); // "[7,7,…,7]": one character over the limit
        std::string large_byte_values = "[7";
        for (std::size_t i = 1; i < large_bytes.size(); ++i)
            large_byte_values += ",7";
        large_byte_values += "]";
        // The calls below pass 7 for success and 8 for an error, so the `id` shows which callback
        // was chosen. A literal record has its member names in quotes; the `JSON.parse` form
        // writes `id` and `data` without them. The line separator U+2028 and `</script>` pass
        // through unchanged in the error text.
        Case const cases[] = {
            { "result", Response::ok({ { "name", "Pavo" } }),
                R"(window.__PAVO_RELAY__.reply({"id":7,"data":{"name":"Pavo"}});)" },
            { "error", Response::error("a \"quoted\" </script>\u2028"),
                "window.__PAVO_RELAY__.reply({\"id\":8,\"data\":\"a \\\"quoted\\\" </script>\u2028\"});" },
            { "null", Response::ok(nullptr), R"(window.__PAVO_RELAY__.reply({"id":7,"data":null});)" },
            // Bytes as their values, every width of number among them.
            { "bytes", Response { Outcome::Ok, Bytes { 0, 9, 10, 99, 100, 200, 255 } },
                R"(window.__PAVO_RELAY__.reply({"id":7,"data":[0,9,10,99,100,200,255]});)" },
            { "no bytes", Response { Outcome::Ok, Bytes {} }, R"(window.__PAVO_RELAY__.reply({"id":7,"data":[]});)" },
            { "__proto__ member", Response::ok({ { "__proto__", { { "admin", true } } } }),
                R"(window.__PAVO_RELAY__.reply({id:7,data:JSON.parse("{\"__proto__\":{\"admin\":true}}")});)" },
            { "large text", Response::ok(nlohmann::json(large_text)),
                R"(window.__PAVO_RELAY__.reply({id:7,data:JSON.parse("\")" + large_text + R"(\"")});)" },
            { "large bytes", Response { Outcome::Ok, large_bytes },
                R"(window.__PAVO_RELAY__.reply({id:7,data:JSON.parse(")" + large_byte_values + R"(")});)" },
        };
        for (auto const& c : cases)
            EXPECT_EQ(message_reply_script(7, 8, c.response), c.script) << c.name;
        // The expected text is a raw string, so its `\n` is a backslash and a letter: the line
        // break must be escaped, or it would end the string literal in the script.
        EXPECT_EQ(console_error_script("bad\nmessage"), R"(console.error("bad\nmessage");)");
    }

    // What JSON.parse would make of a text, as a script expression: the text
    // itself where a literal means the same.
    TEST(Response, ScriptExpressionsMeanWhatJsonParseMakesOfTheText)
    {
        struct Case {
            char const* name;
            std::string text;
            std::string expression;
        };
        // The quotes count towards the size: 65534 letters and two quotes make exactly 65536
        // characters, which still pass as a literal, and one letter more does not.
        std::string const at_limit = "\"" + std::string(64 * 1024 - 2, 'a') + "\"";
        std::string const past_limit = "\"" + std::string(64 * 1024 - 1, 'a') + "\"";
        // The name `__proto__` leads to `JSON.parse` even as a plain string in an array, where a
        // literal would mean the same. The check may be too careful but must not miss a member,
        // since a literal would set the object's prototype instead.
        Case const cases[] = {
            { "object", R"({"a":[1,"\u2028",null]})", R"({"a":[1,"\u2028",null]})" },
            { "member named __proto__", R"({"x":{"__proto__":{"admin":true}}})",
                R"(JSON.parse("{\"x\":{\"__proto__\":{\"admin\":true}}}"))" },
            { "string of the name", R"(["__proto__"])", R"(JSON.parse("[\"__proto__\"]"))" },
            { "at the size limit", at_limit, at_limit },
            { "past it", past_limit, "JSON.parse(\"\\\"" + past_limit.substr(1, past_limit.size() - 2) + "\\\"\")" },
        };
        for (auto const& c : cases)
            EXPECT_EQ(script_expression(c.text), c.expression) << c.name;
    }

} // namespace
} // namespace pavo::runtime::bridge
