// Both bridge request decoders take whatever a page sends. Whatever it is,
// decoding must end in a request or a refusal, and what decodes must make a
// reply that the page can read. On the message path, what the quick reader of
// the script's own messages takes, the full reader must read the same; and
// what the quick JSON reader takes, nlohmann's reader must read to the same
// value, number types and signs included, and what the quick writer writes,
// nlohmann's dump() must write the same.
//
// Input: a first byte choosing the path. Message path: the rest is the message
// text. Protocol path: the rest is "<method>\n<path>\n<name>: <value>\n...\n\n<body>".
#include "runtime/bridge/json_text.h"
#include "runtime/bridge/message_request.h"
#include "runtime/bridge/plain_json.h"
#include "runtime/bridge/protocol_request.h"
#include "runtime/bridge/response.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using namespace pavo::runtime::bridge;

Caller const caller { "main", "main", "http://localhost:3000/" };

std::string_view next_line(std::string_view& rest)
{
    auto const end = rest.find('\n');
    std::string_view const line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view {} : rest.substr(end + 1);
    return line;
}

void check(Request const& request)
{
    // The reply to any decoded request is well-formed, whatever bytes it holds.
    auto const reply = http_reply(Response::error("Command " + request.command + " not found"));
    if (reply.status != 200 || reply.headers.empty())
        std::abort();
    (void)message_reply_script(request.callback, request.error, Response { Outcome::Ok, request.payload });
}

void protocol_path(std::string_view rest)
{
    std::string_view const method = next_line(rest);
    std::string_view const path = next_line(rest);
    std::vector<HeaderView> headers;
    for (std::string_view line = next_line(rest); !line.empty(); line = next_line(rest)) {
        auto const colon = line.find(": ");
        if (colon == std::string_view::npos)
            headers.push_back({ line, {} });
        else
            headers.push_back({ line.substr(0, colon), line.substr(colon + 2) });
    }
    auto head = decode_protocol_head(method, path, headers);
    if (!head) {
        if (head.error().status != 405 && head.error().status != 413 && head.error().status != 500)
            std::abort();
        return;
    }
    auto* protocol = std::get_if<ProtocolHead>(&*head);
    if (protocol == nullptr)
        return;
    std::span<std::uint8_t const> const body(reinterpret_cast<std::uint8_t const*>(rest.data()), rest.size());
    auto request = decode_protocol_body(std::move(*protocol), body, caller);
    if (request)
        check(*request);
}

// The quick reader either stands aside or answers what the full one does.
void same_reading(std::string_view text)
{
    auto const quick = read_common_message(text);
    if (!quick)
        return;
    auto const full = read_message(text);
    bool const same = full && quick->command == full->command && quick->callback == full->callback
        && quick->error == full->error && quick->payload == full->payload && quick->invoke_key == full->invoke_key
        && quick->headers.size() == full->headers.size() && quick->repeated_members == full->repeated_members;
    if (!same)
        std::abort();
}

bool identical(nlohmann::json const& a, nlohmann::json const& b)
{
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_array())
        return std::equal(a.begin(), a.end(), b.begin(), identical);
    if (a.is_object())
        return std::ranges::all_of(a.items(), [&](auto const& member) {
            auto const other = b.find(member.key());
            return other != b.end() && identical(member.value(), *other);
        });
    if (a.is_number_float())
        return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
    return a == b;
}

void same_json(std::string_view text)
{
    auto const full = nlohmann::json::parse(text, nullptr, false);
    if (!full.is_discarded()) {
        auto const written = write_plain_json(full);
        if (written && *written != full.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
            std::abort();
    }
    auto const plain = read_plain_json(text, max_json_depth);
    if (plain && (full.is_discarded() || !identical(*plain, full)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::string_view const rest(reinterpret_cast<char const*>(data) + 1, size - 1);
    if (data[0] & 1) {
        protocol_path(rest);
    } else {
        same_reading(rest);
        same_json(rest);
        if (auto request = decode_message(rest, caller))
            check(*request);
    }
    return 0;
}
