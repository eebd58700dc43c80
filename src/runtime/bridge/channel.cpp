/*
 * Reads channel arguments and writes the scripts that carry a channel's messages, and its end, to
 * the page callback the channel names.
 */
#include "runtime/bridge/channel.h"

#include "runtime/bridge/header_values.h"
#include "runtime/bridge/response.h"

#include <string_view>

namespace pavo::runtime::bridge {

std::optional<ChannelId> parse_channel(nlohmann::json const& value)
{
    constexpr std::string_view prefix = "__CHANNEL__:";
    if (!value.is_string())
        return std::nullopt;
    auto const& text = value.get_ref<std::string const&>();
    if (!text.starts_with(prefix))
        return std::nullopt;
    // "__CHANNEL__:7" leaves "7" to parse, giving ChannelId { 7 }.
    auto const id = parse_callback_id(std::string_view(text).substr(prefix.size()));
    if (!id)
        return std::nullopt;
    return ChannelId { *id };
}

std::string channel_message_script(ChannelId channel, std::uint64_t index, nlohmann::json const& message)
{
    return callback_script(channel.callback, { { "index", index }, { "message", message } });
}

// The end takes the next index of the same sequence: after messages 0 and 1 it carries 2.
std::string channel_end_script(ChannelId channel, std::uint64_t index)
{
    return callback_script(channel.callback, { { "index", index }, { "end", true } });
}

} // namespace pavo::runtime::bridge
