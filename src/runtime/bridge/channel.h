#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace pavo::runtime::bridge {

// A page's Channel as a command argument: it travels as "__CHANNEL__:<id>",
// the identifier of the page callback that receives its messages.
struct ChannelId {
    std::uint32_t callback;

    bool operator==(ChannelId const&) const = default;
};

std::optional<ChannelId> parse_channel(nlohmann::json const& value);

// The scripts that deliver a channel's messages to its page, to be run in
// index order from 0; the page holds back any that overtakes an earlier one.
// There is no fetch command: every message travels in its own script.
std::string channel_message_script(ChannelId channel, std::uint64_t index, nlohmann::json const& message);
std::string channel_end_script(ChannelId channel, std::uint64_t index);

} // namespace pavo::runtime::bridge
