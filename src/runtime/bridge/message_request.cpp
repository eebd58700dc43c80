#include "runtime/bridge/message_request.h"

#include "runtime/bridge/errors.h"
#include "runtime/bridge/json_text.h"
#include "web/url_error.h"

#include <array>

namespace pavo::runtime::bridge {
namespace {

    using Json = nlohmann::json;

    std::unexpected<std::string> invalid(std::string_view reason)
    {
        return std::unexpected(errors::invalid_message(reason));
    }

    std::expected<std::uint32_t, std::string> callback_id(Json const& value, std::string_view name)
    {
        if (value.is_number_unsigned() && value.get<std::uint64_t>() <= UINT32_MAX)
            return static_cast<std::uint32_t>(value.get<std::uint64_t>());
        return invalid("\"" + std::string(name) + "\" is not a callback identifier");
    }

    std::expected<std::vector<Header>, std::string> headers_from(Json const& options)
    {
        std::vector<Header> headers;
        for (auto const& [name, value] : options.items()) {
            if (name == "customProtocolIpcBlocked") {
                if (!value.is_boolean())
                    return invalid("\"options.customProtocolIpcBlocked\" is not a boolean");
            } else if (name == "headers") {
                if (!value.is_object())
                    return invalid("\"options.headers\" is not an object");
                for (auto const& [header_name, header_value] : value.items()) {
                    if (!header_value.is_string())
                        return invalid("the value of header \"" + header_name + "\" is not a string");
                    headers.push_back(Header { header_name, header_value.get<std::string>() });
                }
            } else {
                return invalid("unknown member \"options." + name + "\"");
            }
        }
        return headers;
    }

    std::expected<Bytes, std::string> bytes_from(Json const& payload)
    {
        if (!payload.is_array())
            return invalid("a \"bytes\" payload is not an array");
        Bytes bytes;
        bytes.reserve(payload.size());
        for (auto const& item : payload) {
            if (!item.is_number_unsigned() || item.get<std::uint64_t>() > 255)
                return invalid("a \"bytes\" payload holds something other than numbers from 0 to 255");
            bytes.push_back(static_cast<std::uint8_t>(item.get<std::uint64_t>()));
        }
        return bytes;
    }

} // namespace

std::expected<Request, std::string> decode_message(std::string_view text, Caller const& caller)
{
    auto parsed = parse_json_noting_repeats(text);
    if (!parsed)
        return invalid(parsed.error());
    Json& message = parsed->value;
    if (!message.is_object())
        return invalid("the message is not a JSON object");

    // A repeat inside the payload is the command's to judge; one in the
    // message itself leaves it unclear which key or command was meant.
    constexpr std::string_view payload_pointer = "/payload/";
    std::vector<std::string> repeated_members;
    for (auto& pointer : parsed->repeated_members) {
        if (!pointer.starts_with(payload_pointer))
            return invalid("the member at \"" + pointer + "\" is given more than once");
        repeated_members.push_back(pointer.substr(payload_pointer.size() - 1));
    }

    constexpr std::array known { "cmd", "callback", "error", "payload", "invokeKey", "options", "payloadKind" };
    for (auto const& [name, value] : message.items())
        if (std::ranges::find(known, name) == known.end())
            return invalid("unknown member \"" + name + "\"");
    for (std::string_view required : { "cmd", "callback", "error", "payload", "invokeKey" })
        if (!message.contains(required))
            return invalid("missing member \"" + std::string(required) + "\"");

    if (!message["cmd"].is_string())
        return invalid("\"cmd\" is not a string");
    if (!message["invokeKey"].is_string())
        return invalid("\"invokeKey\" is not a string");
    auto const callback = callback_id(message["callback"], "callback");
    if (!callback)
        return std::unexpected(callback.error());
    auto const error = callback_id(message["error"], "error");
    if (!error)
        return std::unexpected(error.error());

    std::vector<Header> headers;
    if (auto const options = message.find("options"); options != message.end()) {
        if (!options->is_object())
            return invalid("\"options\" is not an object");
        auto found = headers_from(*options);
        if (!found)
            return std::unexpected(found.error());
        headers = std::move(*found);
    }

    Payload payload;
    auto const kind = message.find("payloadKind");
    if (kind == message.end() || *kind == "json") {
        payload = std::move(message["payload"]);
    } else if (*kind == "bytes") {
        auto bytes = bytes_from(message["payload"]);
        if (!bytes)
            return std::unexpected(bytes.error());
        payload = std::move(*bytes);
    } else {
        return invalid("\"payloadKind\" is neither \"json\" nor \"bytes\"");
    }

    auto origin = web::Url::parse(caller.page_url);
    if (!origin)
        return std::unexpected(errors::page_url_not_a_url(web::to_string(origin.error())));

    return Request {
        .command = message["cmd"].get<std::string>(),
        .callback = *callback,
        .error = *error,
        .payload = std::move(payload),
        .invoke_key = message["invokeKey"].get<std::string>(),
        .origin = std::move(*origin),
        .window_label = std::string(caller.window_label),
        .webview_label = std::string(caller.webview_label),
        .headers = std::move(headers),
        .repeated_members = std::move(repeated_members),
    };
}

} // namespace pavo::runtime::bridge
