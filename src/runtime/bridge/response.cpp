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

    // The bridge object is a non-writable global: a page cannot put another
    // function in the place these scripts call.
    constexpr std::string_view run_callback = "window.__PAVO_INTERNALS__.runCallback(";
    constexpr std::string_view reply_record = "window.__PAVO_INTERNALS__.reply(";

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

    // Up to this size a reply's value is written into the script as it is.
    // Past it the engine, were it to compile the script after all (with the
    // inspector on, it always does), would turn the literal into code before
    // running it: a second and more for a mebibyte of bytes, where JSON.parse
    // reads the same text directly.
    constexpr std::size_t literal_limit = 64 * 1024;

    enum class ValueText { Json, ByteValues };

    // `window.__PAVO_INTERNALS__.reply({"id":…,"data":…});`: a name path
    // called with one JSON value, the one shape of script the engine runs
    // without compiling it. A call with two arguments is compiled anew each
    // time: 1.4 times the content process's CPU time per small round trip.
    std::string reply_record_script(std::uint32_t id, std::string_view value)
    {
        std::string script(reply_record);
        script.append(R"({"id":)");
        script.append(std::to_string(id));
        script.append(R"(,"data":)");
        script.append(value);
        script.append("});");
        return script;
    }

    // For large values, and for a value naming `__proto__`, which a literal
    // would take as the object's prototype rather than as a member. The page's
    // JSON.parse sees only the page's own reply.
    std::string parse_in_page_script(std::uint32_t id, std::string_view value, ValueText text)
    {
        std::string script(run_callback);
        script.append(std::to_string(id));
        script.append(", JSON.parse(");
        if (text == ValueText::ByteValues) {
            // Digits, commas and brackets need no escape inside the string.
            script += '"';
            script.append(value);
            script += '"';
        } else {
            script.append(to_json_text(nlohmann::json(std::string(value))));
        }
        script.append("));");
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
    std::string value;
    ValueText text = ValueText::Json;
    if (auto const* bytes = std::get_if<Bytes>(&response.value)) {
        append_byte_values(value, *bytes);
        text = ValueText::ByteValues;
    } else {
        value = to_json_text(std::get<nlohmann::json>(response.value));
    }
    if (value.size() > literal_limit || value.find(R"("__proto__")") != std::string::npos)
        return parse_in_page_script(id, value, text);
    return reply_record_script(id, value);
}

std::string console_error_script(std::string_view text)
{
    return "console.error(" + to_json_text(nlohmann::json(std::string(text))) + ");";
}

} // namespace pavo::runtime::bridge
