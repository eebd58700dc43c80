#pragma once

#include "runtime/bridge/request.h"

#include <expected>
#include <string>
#include <string_view>

namespace pavo::runtime::bridge {

// The message path's text: a JSON object with "cmd", "callback", "error",
// "payload" and "invokeKey", and optionally "options" ({"headers": {...},
// "customProtocolIpcBlocked": true}) and "payloadKind" ("json" or "bytes", the
// bytes then given as an array of numbers from 0 to 255). Any other member, or
// a member of another type, makes the text invalid. The origin is the page's
// current address, since the channel cannot tell who posted.
std::expected<Request, std::string> decode_message(std::string_view text, Caller const& caller);

} // namespace pavo::runtime::bridge
