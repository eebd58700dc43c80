#pragma once

#include "runtime/bridge/request.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::runtime::bridge {

// The message path's text: a JSON object with "cmd", "callback", "error",
// "payload" and "invokeKey", and optionally "options" ({"headers": {...},
// "customProtocolIpcBlocked": true}) and "payloadKind" ("json" or "bytes", the
// bytes then given as an array of numbers from 0 to 255). Any other member, or
// a member of another type, makes the text invalid. The origin is the page's
// current address, since the channel cannot tell who posted.
std::expected<Request, std::string> decode_message(std::string_view text, Caller const& caller);

struct CallbackIds {
    std::uint32_t callback;
    std::uint32_t error;
};

// The two callbacks of a message that begins with them, as the bridge's relay
// writes every message: where the error of a text that cannot be decoded goes,
// so that the call still settles.
std::optional<CallbackIds> leading_callback_ids(std::string_view text);

// What a message says, before the caller is added.
struct MessageFields {
    std::string command;
    std::uint32_t callback;
    std::uint32_t error;
    Payload payload;
    std::string invoke_key;
    std::vector<Header> headers;
    std::vector<std::string> repeated_members;
};

// decode_message's two readers, held to the same answers by the tests.
//
// read_common_message takes the messages the bridge script writes, without a
// JSON reader for the message itself: members in any order, each once; names
// and strings with nothing to unescape and ASCII only; identifiers as plain
// decimals; no options but the ones the script sends when the caller gave no
// headers. Only the payload goes to the JSON reader. Any other text gets
// nothing, and read_message, which takes every text, has the last word.
std::optional<MessageFields> read_common_message(std::string_view text);
std::expected<MessageFields, std::string> read_message(std::string_view text);

} // namespace pavo::runtime::bridge
