/*
 * Turns the JSON value of one command argument into a C++ type, with one specialization for each
 * type a command may ask for. Each checks the JSON kind before it reads, so a mismatch comes back
 * as a reason for the page developer instead of an exception from the JSON library. The reasons
 * name the value found through describe_value, and Call::decode wraps them in the "invalid args"
 * text. Lists are all or nothing: the first bad item ends the decoding.
 */
#include "runtime/bridge/arguments.h"

namespace pavo::runtime::bridge {

// Numbers are shown with their value, since the range may be what is wrong; strings, arrays and
// objects by kind only, which keeps the reason short.
std::string describe_value(nlohmann::json const& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return "a boolean";
    case nlohmann::json::value_t::string:
        return "a string";
    case nlohmann::json::value_t::array:
        return "an array";
    case nlohmann::json::value_t::object:
        return "an object";
    case nlohmann::json::value_t::number_float:
        return "the number " + value.dump();
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        return "the integer " + value.dump();
    default:
        return "an unexpected value";
    }
}

namespace {

    std::unexpected<std::string> expected_but(std::string_view wanted, nlohmann::json const& value)
    {
        return std::unexpected("expected " + std::string(wanted) + ", found " + describe_value(value));
    }

} // namespace

template<> std::expected<std::string, std::string> decode_argument(nlohmann::json const& value)
{
    if (!value.is_string())
        return expected_but("a string", value);
    return value.get<std::string>();
}

template<> std::expected<bool, std::string> decode_argument(nlohmann::json const& value)
{
    if (!value.is_boolean())
        return expected_but("a boolean", value);
    return value.get<bool>();
}

template<> std::expected<std::uint32_t, std::string> decode_argument(nlohmann::json const& value)
{
    // A value built in code holds a non-negative integer as signed; one parsed from text, as unsigned.
    bool const in_range = value.is_number_unsigned()
        ? value.get<std::uint64_t>() <= UINT32_MAX
        : value.is_number_integer() && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= UINT32_MAX;
    // 4294967296 and -1 both stop here, and so does 1.0, which JSON holds as a float: "found the
    // number 1.0".
    if (!in_range)
        return expected_but("an integer from 0 to 4294967295", value);
    return static_cast<std::uint32_t>(value.get<std::uint64_t>());
}

template<> std::expected<std::int64_t, std::string> decode_argument(nlohmann::json const& value)
{
    // An unsigned value counts as an integer too, and may be beyond the signed range.
    if (value.is_number_unsigned()) {
        // 9223372036854775808, one past the limit, falls through to the error below; the cast
        // would turn it negative.
        if (value.get<std::uint64_t>() <= INT64_MAX)
            return static_cast<std::int64_t>(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    return expected_but("a 64-bit integer", value);
}

// Integers are taken too; beyond 2^53 they may be rounded.
template<> std::expected<double, std::string> decode_argument(nlohmann::json const& value)
{
    if (!value.is_number())
        return expected_but("a number", value);
    return value.get<double>();
}

template<> std::expected<std::vector<std::string>, std::string> decode_argument(nlohmann::json const& value)
{
    if (!value.is_array())
        return expected_but("an array of strings", value);
    std::vector<std::string> items;
    items.reserve(value.size());
    for (auto const& item : value) {
        // The reason describes the item, not the array: ["a", 1] gives "found the integer 1".
        if (!item.is_string())
            return expected_but("an array of strings", item);
        items.push_back(item.get<std::string>());
    }
    return items;
}

template<> std::expected<std::vector<std::uint8_t>, std::string> decode_argument(nlohmann::json const& value)
{
    // JSON text has no binary kind, so this serves values built in code.
    if (value.is_binary())
        return std::vector<std::uint8_t>(value.get_binary().begin(), value.get_binary().end());
    if (!value.is_array())
        return expected_but("an array of bytes", value);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(value.size());
    for (std::size_t at = 0; at < value.size(); ++at) {
        auto const& item = value[at];
        // An unsigned item beyond the signed range reads as negative here, so it is refused as
        // well. [1, 256] gives "found the integer 256 at index 1".
        if (!item.is_number_integer() || item.get<std::int64_t>() < 0 || item.get<std::int64_t>() > 255)
            return std::unexpected(
                "expected an array of bytes, found " + describe_value(item) + " at index " + std::to_string(at));
        bytes.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
    }
    return bytes;
}

template<> std::expected<ChannelId, std::string> decode_argument(nlohmann::json const& value)
{
    if (auto const channel = parse_channel(value))
        return *channel;
    return expected_but("a channel", value);
}

// Null passes as a value here; Call::optional has already taken it as "not given".
template<> std::expected<nlohmann::json, std::string> decode_argument(nlohmann::json const& value)
{
    return value;
}

} // namespace pavo::runtime::bridge
