/*
 * Turns a page's HTTP request into a bridge Request in two stages, so that the call can be judged
 * before its body is held. decode_protocol_head checks the method, sorts the headers and fills a
 * ProtocolHead, or reports a preflight. head_request builds a Request without a payload from that
 * head, and decode_protocol_body later consumes the head together with the bytes to make the final
 * one. No state is kept between the stages: the head owns copies of what it needs. The first check
 * that fails ends the work, and its HttpFailure carries the reply's status and text.
 */
#include "runtime/bridge/protocol_request.h"

#include "runtime/bridge/errors.h"
#include "runtime/bridge/header_values.h"
#include "runtime/bridge/json_text.h"
#include "web/percent_encoding.h"
#include "web/url_error.h"

#include <array>
#include <charconv>

namespace pavo::runtime::bridge {
namespace {

    // Status for missing, repeated or malformed headers and for unreadable JSON; a wrong method
    // gets 405 and an oversized body 413.
    constexpr int server_error = 500;

    std::unexpected<HttpFailure> refuse(int status, std::string text)
    {
        return std::unexpected(HttpFailure { status, std::move(text) });
    }

    // The headers the bridge reads itself; every other one travels with the request.
    constexpr std::array own_headers { header::callback, header::error, header::invoke_key, header::origin,
        header::content_type, header::content_length };

    // values[i] holds what own_headers[i] was given, or nothing when it was absent. These are
    // views into the transport's header text, so they last no longer than it does, whereas others
    // owns its strings.
    struct OwnValues {
        std::array<std::optional<std::string_view>, own_headers.size()> values;
        std::vector<Header> others;
    };

    std::expected<OwnValues, HttpFailure> sort_headers(std::span<HeaderView const> headers)
    {
        OwnValues sorted;
        sorted.others.reserve(headers.size());
        for (auto const& [name, value] : headers) {
            auto const own
                = std::ranges::find_if(own_headers, [&](auto candidate) { return same_header_name(name, candidate); });
            if (own == own_headers.end()) {
                sorted.others.push_back(Header { std::string(name), std::string(value) });
                continue;
            }
            // The position in own_headers picks the slot: header::error is second there, so it
            // fills values[1]. A slot set to an empty value still counts as given, so a second
            // copy of the header is refused rather than replacing the first.
            auto& slot = sorted.values[static_cast<std::size_t>(own - own_headers.begin())];
            if (slot)
                return refuse(server_error, errors::repeated_header(*own));
            slot = value;
        }
        return sorted;
    }

    // The name must be one of own_headers, spelled exactly so: the search result is used as an
    // index with no check for a miss.
    std::optional<std::string_view> value_of(OwnValues const& sorted, std::string_view name)
    {
        auto const own = std::ranges::find(own_headers, name);
        return sorted.values[static_cast<std::size_t>(own - own_headers.begin())];
    }

    std::expected<std::uint32_t, HttpFailure> callback_from(OwnValues const& sorted, std::string_view name)
    {
        auto const text = value_of(sorted, name);
        if (!text)
            return refuse(server_error, errors::missing_header(name));
        auto const id = parse_callback_id(*text);
        if (!id)
            return refuse(server_error, errors::not_a_callback_number(name));
        return *id;
    }

    std::expected<BodyKind, HttpFailure> body_kind_from(OwnValues const& sorted)
    {
        auto const text = value_of(sorted, header::content_type);
        if (!text)
            return refuse(server_error, errors::missing_header(header::content_type));
        char lowered[64];
        auto const type = media_type(*text, lowered);
        if (type == "application/json")
            return BodyKind::Json;
        if (type == "application/octet-stream")
            return BodyKind::Binary;
        return refuse(server_error, errors::content_type_not_implemented(*text));
    }

    // A declared length over the limit is refused before anything is read.
    std::expected<void, HttpFailure> check_declared_length(OwnValues const& sorted)
    {
        auto const text = value_of(sorted, header::content_length);
        if (!text)
            return {};
        // 67108864 passes and 67108865 is refused, as is a number too big for 64 bits. Text that
        // does not start with a digit also passes, since this is only an early refusal:
        // decode_protocol_body measures the bytes that arrived.
        std::uint64_t length = 0;
        auto const [end, error] = std::from_chars(text->data(), text->data() + text->size(), length);
        if (error == std::errc::result_out_of_range || (error == std::errc {} && length > max_body_bytes))
            return refuse(413, errors::body_too_large(max_body_bytes));
        return {};
    }

} // namespace

std::expected<std::variant<ProtocolHead, Preflight>, HttpFailure> decode_protocol_head(
    std::string_view method, std::string_view path, std::span<HeaderView const> headers)
{
    // Comes before the header checks because a browser's preflight only announces the custom
    // headers and does not carry their values.
    if (method == "OPTIONS")
        return Preflight {};
    if (method != "POST")
        return refuse(405, std::string(errors::method_not_allowed));

    auto sorted = sort_headers(headers);
    if (!sorted)
        return std::unexpected(sorted.error());
    auto const callback = callback_from(*sorted, header::callback);
    if (!callback)
        return std::unexpected(callback.error());
    auto const error = callback_from(*sorted, header::error);
    if (!error)
        return std::unexpected(error.error());
    auto const key = value_of(*sorted, header::invoke_key);
    if (!key)
        return refuse(server_error, errors::missing_header(header::invoke_key));
    auto const origin_text = value_of(*sorted, header::origin);
    if (!origin_text)
        return refuse(server_error, errors::missing_header(header::origin));
    auto origin = web::Url::parse(*origin_text);
    if (!origin)
        return refuse(server_error, errors::origin_not_a_url(web::to_string(origin.error())));
    auto const body_kind = body_kind_from(*sorted);
    if (!body_kind)
        return std::unexpected(body_kind.error());
    if (auto length = check_declared_length(*sorted); !length)
        return std::unexpected(length.error());

    // One slash goes before decoding, so an encoded one stays in the name: "/a%2Fb" gives "a/b",
    // and "/%2Fa" gives "/a".
    if (path.starts_with('/'))
        path.remove_prefix(1);
    return ProtocolHead {
        .command = web::percent_decode(path),
        .callback = *callback,
        .error = *error,
        .invoke_key = std::string(*key),
        .origin = std::move(*origin),
        .body_kind = *body_kind,
        .headers = std::move(sorted->others),
    };
}

// Copies from the head instead of moving, because the same head is still needed for
// decode_protocol_body. The headers stay empty, so nothing that judges this Request can rely on
// them.
Request head_request(ProtocolHead const& head, Caller const& caller)
{
    return Request {
        .command = head.command,
        .callback = head.callback,
        .error = head.error,
        .payload = nlohmann::json(nullptr),
        .invoke_key = head.invoke_key,
        .origin = head.origin,
        .window_label = std::string(caller.window_label),
        .webview_label = std::string(caller.webview_label),
        .headers = {},
        .document = caller.document,
        .document_origin = std::string(caller.page_origin),
        .user_inputs = caller.user_inputs,
    };
}

std::expected<Request, HttpFailure> decode_protocol_body(
    ProtocolHead head, std::span<std::uint8_t const> body, Caller const& caller)
{
    // The bytes are copied because the other overload needs a buffer of its own: it rewrites JSON
    // text in place and moves binary bytes into the payload.
    return decode_protocol_body(std::move(head), Bytes(body.begin(), body.end()), caller);
}

std::expected<Request, HttpFailure> decode_protocol_body(ProtocolHead head, Bytes body, Caller const& caller)
{
    if (body.size() > max_body_bytes)
        return refuse(413, errors::body_too_large(max_body_bytes));
    Payload payload;
    std::vector<std::string> repeated_members;
    if (head.body_kind == BodyKind::Binary) {
        payload = std::move(body);
    } else {
        // An empty body is an empty payload, as a page sends for a command without arguments.
        std::string_view text(reinterpret_cast<char const*>(body.data()), body.size());
        // A page's string may end in half an emoji; it is sent as U+FFFD.
        replace_lone_surrogate_escapes(std::span(reinterpret_cast<char*>(body.data()), body.size()));
        // The view and the rewrite above share body's memory, so text already shows the replaced
        // escapes. Only JSON's four whitespace characters count as empty here: a lone space gives
        // {}, where a JSON parser would find no value.
        if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
            payload = nlohmann::json::object();
        } else {
            auto parsed = parse_json_noting_repeats(text);
            if (!parsed)
                return refuse(server_error, errors::invalid_json_body(parsed.error()));
            payload = std::move(parsed->value);
            repeated_members = std::move(parsed->repeated_members);
        }
    }
    return Request {
        .command = std::move(head.command),
        .callback = head.callback,
        .error = head.error,
        .payload = std::move(payload),
        .invoke_key = std::move(head.invoke_key),
        .origin = std::move(head.origin),
        .window_label = std::string(caller.window_label),
        .webview_label = std::string(caller.webview_label),
        .headers = std::move(head.headers),
        .repeated_members = std::move(repeated_members),
        .document = caller.document,
        .document_origin = std::string(caller.page_origin),
        .user_inputs = caller.user_inputs,
    };
}

} // namespace pavo::runtime::bridge
