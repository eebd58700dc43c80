#include "runtime/bridge/response.h"

#include "runtime/bridge/json_text.h"

namespace pavo::runtime::bridge {
namespace {

    // The page reads the outcome header across origins only when it is exposed.
    void add_cross_origin(HttpReply& reply)
    {
        reply.headers.emplace_back("Access-Control-Allow-Origin", "*");
        reply.headers.emplace_back("Access-Control-Expose-Headers", std::string(header::response));
    }

    // No reply has more than five headers: one allocation holds them all.
    HttpReply new_reply(int status, HttpBody body)
    {
        HttpReply reply { status, {}, std::move(body) };
        reply.headers.reserve(5);
        return reply;
    }

    // These scripts run in the bridge's own script world, where the relay is a
    // non-writable global and JSON.parse is that world's: nothing on their way
    // is a page's to replace.
    constexpr std::string_view reply_record = "window.__PAVO_RELAY__.reply(";

    // The JSON array of the bytes' values, written straight from the bytes: as
    // a JSON value first, a mebibyte would be a million values to build and free.
    void append_byte_values(std::string& text, Bytes const& bytes)
    {
        std::size_t const start = text.size();
        text.resize(start + bytes.size() * 4 + 2);
        char* out = text.data() + start;
        *out++ = '[';
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i > 0)
                *out++ = ',';
            unsigned const value = bytes[i];
            if (value >= 100)
                *out++ = static_cast<char>('0' + value / 100);
            if (value >= 10)
                *out++ = static_cast<char>('0' + value / 10 % 10);
            *out++ = static_cast<char>('0' + value % 10);
        }
        *out++ = ']';
        text.resize(static_cast<std::size_t>(out - text.data()));
    }

    enum class ValueText { Json, ByteValues };

    // For a value that does not read as a script literal (a large one, or one
    // naming `__proto__`). Bytes need no escape inside the string: digits,
    // commas and brackets.
    std::string parse_in_relay_script(std::uint32_t id, std::string_view value, ValueText text)
    {
        std::string script(reply_record);
        script.append("{id:");
        script.append(std::to_string(id));
        script.append(",data:");
        if (text == ValueText::ByteValues) {
            script.append("JSON.parse(\"");
            script.append(value);
            script.append("\")");
        } else {
            script.append(json_parse_expression(value));
        }
        script.append("});");
        return script;
    }

    std::string callback_script_of(std::uint32_t id, std::string_view value, ValueText text)
    {
        if (!reads_as_script_literal(value))
            return parse_in_relay_script(id, value, text);
        // `window.__PAVO_INTERNALS__.reply({"id":…,"data":…});`: a name path
        // called with one JSON value, the one shape of script WebKit runs
        // without compiling it. A call with two arguments is compiled anew each
        // time: 1.4 times the content process's CPU time per small round trip.
        std::string script(reply_record);
        script.append(R"({"id":)");
        script.append(std::to_string(id));
        script.append(R"(,"data":)");
        script.append(value);
        script.append("});");
        return script;
    }

} // namespace

HttpReply http_reply(Response const& response)
{
    return http_reply(Response(response));
}

HttpReply http_reply(Response&& response)
{
    HttpReply reply = new_reply(200, {});
    reply.headers.emplace_back(header::response, response.outcome == Outcome::Ok ? "ok" : "error");
    add_cross_origin(reply);
    if (auto* bytes = std::get_if<Bytes>(&response.value)) {
        reply.headers.emplace_back(header::content_type, "application/octet-stream");
        reply.body = std::move(*bytes);
        return reply;
    }
    auto const& value = std::get<nlohmann::json>(response.value);
    if (response.outcome == Outcome::Error && value.is_string()) {
        reply.headers.emplace_back(header::content_type, "text/plain");
        reply.body = value.get<std::string>();
        return reply;
    }
    reply.headers.emplace_back(header::content_type, "application/json");
    reply.body = to_json_text(value);
    return reply;
}

HttpReply http_reply(int status, std::string_view text)
{
    HttpReply reply = new_reply(status, std::string(text));
    reply.headers.emplace_back(header::response, "error");
    add_cross_origin(reply);
    reply.headers.emplace_back(header::content_type, "text/plain");
    return reply;
}

HttpReply preflight_reply()
{
    HttpReply reply = new_reply(200, {});
    add_cross_origin(reply);
    reply.headers.emplace_back("Access-Control-Allow-Methods", "POST, OPTIONS");
    reply.headers.emplace_back("Access-Control-Allow-Headers", "*");
    return reply;
}

std::string message_reply_script(std::uint32_t callback, std::uint32_t error, Response const& response)
{
    std::uint32_t const id = response.outcome == Outcome::Ok ? callback : error;
    if (auto const* bytes = std::get_if<Bytes>(&response.value)) {
        std::string values;
        append_byte_values(values, *bytes);
        return callback_script_of(id, values, ValueText::ByteValues);
    }
    return callback_script_of(id, to_json_text(std::get<nlohmann::json>(response.value)), ValueText::Json);
}

std::string callback_script(std::uint32_t id, nlohmann::json const& value)
{
    return callback_script_of(id, to_json_text(value), ValueText::Json);
}

std::string console_error_script(std::string_view text)
{
    return "console.error(" + to_json_text(nlohmann::json(std::string(text))) + ");";
}

} // namespace pavo::runtime::bridge
