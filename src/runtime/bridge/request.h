#pragma once

#include "runtime/user_input.h"
#include "web/url.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pavo::runtime::bridge {

// The names the page script and the native side agree on.
namespace header {
    inline constexpr std::string_view callback = "Pavo-Callback";
    inline constexpr std::string_view error = "Pavo-Error";
    inline constexpr std::string_view invoke_key = "Pavo-Invoke-Key";
    inline constexpr std::string_view response = "Pavo-Response";
    inline constexpr std::string_view origin = "Origin";
    inline constexpr std::string_view content_type = "Content-Type";
    inline constexpr std::string_view content_length = "Content-Length";
} // namespace header

using Bytes = std::vector<std::uint8_t>;

// A command's arguments: a JSON value (an object keyed by argument name, for
// service commands) or raw bytes.
using Payload = std::variant<nlohmann::json, Bytes>;

struct Header {
    std::string name;
    std::string value;
};

// A request header as the transport hands it over: views valid for the call.
struct HeaderView {
    std::string_view name;
    std::string_view value;
};

// One document of a web view's main frame: a number that the view raises each
// time its main frame shows another document (a navigation, a reload, a page
// back from the back-forward cache). Replies, events and channel messages carry
// the number of the document they are meant for, and reach only that one.
using DocumentId = std::uint64_t;

// Where a call comes from, as the web view knows it.
struct Caller {
    std::string_view window_label;
    std::string_view webview_label;
    // The address of the document the main frame shows: the message path's
    // origin, and the one every call must come from.
    std::string_view page_url;
    // That address's origin, as caller_origin writes it.
    std::string_view page_origin {};
    DocumentId document = 0;
    // The user's inputs on the view when the call arrived.
    UserInputs user_inputs {};
};

// One bridge call, decoded from either path.
struct Request {
    std::string command;
    std::uint32_t callback;
    std::uint32_t error;
    Payload payload;
    std::string invoke_key;
    // The calling page, parsed once: the permission check matches it.
    web::Url origin;
    std::string window_label;
    std::string webview_label;
    // The request's other headers (the caller's own among them), in order.
    std::vector<Header> headers;
    // Members that the payload's JSON text gave more than once, as JSON
    // pointers into the payload: the payload value keeps only the last one.
    std::vector<std::string> repeated_members {};
    // The main frame's document when the call arrived, and its origin as
    // caller_origin writes it.
    DocumentId document = 0;
    std::string document_origin {};
    // The user's inputs on the calling view when the call arrived: whether a
    // call follows a click is decided from them, never from the page's word.
    UserInputs user_inputs {};
};

} // namespace pavo::runtime::bridge
