#pragma once

#include "runtime/bridge/request.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pavo::runtime::bridge {

enum class Outcome { Ok, Error };

// What a call answers: a result, or an error whose value is the error text as
// a JSON string; the page receives the value as the result or the rejection.
struct Response {
    Outcome outcome;
    Payload value;

    static Response ok(nlohmann::json value) { return { Outcome::Ok, std::move(value) }; }
    static Response error(std::string text) { return { Outcome::Error, nlohmann::json(std::move(text)) }; }
};

// A reply's body: text, or a command's bytes as they are, so that a large
// answer is not copied on its way to the page.
using HttpBody = std::variant<std::string, Bytes>;

// A protocol-path reply as the transport sends it.
struct HttpReply {
    int status;
    std::vector<std::pair<std::string_view, std::string>> headers;
    HttpBody body;
};

// Status 200, the outcome header, the cross-origin headers and one of three
// content types: JSON for values, plain text for an error text, bytes for bytes
// (which a response given as an rvalue hands over rather than copies).
HttpReply http_reply(Response&& response);
HttpReply http_reply(Response const& response);
// A request refused before it became a call.
HttpReply http_reply(int status, std::string_view text);
// The answer to a cross-origin preflight: empty, with the cross-origin headers.
HttpReply preflight_reply();

// The scripts below run in the bridge's script world, where the relay hands
// what they carry to the page.
//
// The script that hands a message-path reply to the page's callback.
std::string message_reply_script(std::uint32_t callback, std::uint32_t error, Response const& response);
// The script that runs the page's callback `id` with a value.
std::string callback_script(std::uint32_t id, nlohmann::json const& value);
// The script that shows a refused message text on the page's console.
std::string console_error_script(std::string_view text);

} // namespace pavo::runtime::bridge
