#pragma once

#include "runtime/bridge/request.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace pavo::runtime::bridge {

// Larger bodies are refused: a page must not make the shell hold an unbounded
// amount of memory. A transport reads at most this many bytes (plus one, to
// tell that there are more).
inline constexpr std::size_t max_body_bytes = 64u << 20;

// A protocol request refused before it became a call: the status and text of
// the reply.
struct HttpFailure {
    int status;
    std::string text;
};

// An OPTIONS request: answered empty, with the cross-origin headers.
struct Preflight { };

enum class BodyKind { Json, Binary };

// Everything of a protocol request but its body. The transport checks the key
// before it reads the body: a body is read only for a caller that knows it.
struct ProtocolHead {
    std::string command;
    std::uint32_t callback;
    std::uint32_t error;
    std::string invoke_key;
    web::Url origin;
    BodyKind body_kind;
    std::vector<Header> headers;
};

// The call as its head alone tells it, with a null payload: what the bridge
// judges before the body is read.
Request head_request(ProtocolHead const& head, Caller const& caller);

// method: the HTTP method; path: the URL's path, still percent-encoded
// ("/" + the encoded command name).
std::expected<std::variant<ProtocolHead, Preflight>, HttpFailure> decode_protocol_head(
    std::string_view method, std::string_view path, std::span<HeaderView const> headers);

// Bytes the transport has read: a binary body becomes the payload as it is,
// without a copy.
std::expected<Request, HttpFailure> decode_protocol_body(ProtocolHead head, Bytes body, Caller const& caller);
std::expected<Request, HttpFailure> decode_protocol_body(
    ProtocolHead head, std::span<std::uint8_t const> body, Caller const& caller);

} // namespace pavo::runtime::bridge
