#pragma once

#include "runtime/bridge/channel.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace pavo::runtime::bridge {

// Reads one argument value as T; the error is the reason a page developer
// reads after "invalid args `<key>` for command `<command>`: ". Defined for
// std::string, bool, std::uint32_t, std::int64_t, double,
// std::vector<std::string>, std::vector<std::uint8_t> (an array of byte
// values, as the page sends a Uint8Array), ChannelId and nlohmann::json (any value).
template<class T> std::expected<T, std::string> decode_argument(nlohmann::json const& value);

template<> std::expected<std::string, std::string> decode_argument(nlohmann::json const& value);
template<> std::expected<bool, std::string> decode_argument(nlohmann::json const& value);
template<> std::expected<std::uint32_t, std::string> decode_argument(nlohmann::json const& value);
template<> std::expected<std::int64_t, std::string> decode_argument(nlohmann::json const& value);
template<> std::expected<double, std::string> decode_argument(nlohmann::json const& value);
template<> std::expected<std::vector<std::string>, std::string> decode_argument(nlohmann::json const& value);
template<> std::expected<std::vector<std::uint8_t>, std::string> decode_argument(nlohmann::json const& value);
template<> std::expected<ChannelId, std::string> decode_argument(nlohmann::json const& value);
template<> std::expected<nlohmann::json, std::string> decode_argument(nlohmann::json const& value);

// How a reason names the value it found: "a string", "the integer -1".
std::string describe_value(nlohmann::json const& value);

} // namespace pavo::runtime::bridge
