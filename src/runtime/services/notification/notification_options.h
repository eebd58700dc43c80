#pragma once

#include "runtime/bridge/arguments.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pavo::runtime::notification {

// Shown once, at a moment given as an RFC 3339 date and time.
struct ScheduleAt {
    std::string date;
    bool repeating = false;
    bool allow_while_idle = false;
};

// Shown whenever the clock matches the given calendar fields.
struct ScheduleInterval {
    std::optional<std::uint32_t> year;
    std::optional<std::uint32_t> month;
    std::optional<std::uint32_t> day;
    std::optional<std::uint32_t> weekday;
    std::optional<std::uint32_t> hour;
    std::optional<std::uint32_t> minute;
    std::optional<std::uint32_t> second;
    bool allow_while_idle = false;
};

enum class Every { Year, Month, TwoWeeks, Week, Day, Hour, Minute, Second };

// Shown every `count` units.
struct ScheduleEvery {
    Every interval;
    std::uint32_t count;
    bool allow_while_idle = false;
};

using Schedule = std::variant<ScheduleAt, ScheduleInterval, ScheduleEvery>;

struct Attachment {
    std::string id;
    std::string url;
};

// The `options` argument of "notify". Every field is checked; on this platform
// only the title, the body and the sound reach the desktop.
struct NotificationOptions {
    // Drawn at random when the page gives none.
    std::int32_t id = 0;
    std::optional<std::string> channel_id;
    std::optional<std::string> title;
    std::optional<std::string> body;
    std::optional<Schedule> schedule;
    std::optional<std::string> large_body;
    std::optional<std::string> summary;
    std::optional<std::string> action_type_id;
    std::optional<std::string> group;
    std::optional<bool> group_summary;
    std::optional<std::string> sound;
    std::optional<std::vector<std::string>> inbox_lines;
    std::optional<std::string> icon;
    std::optional<std::string> large_icon;
    std::optional<std::string> icon_color;
    std::optional<std::vector<Attachment>> attachments;
    std::optional<nlohmann::json> extra;
    std::optional<bool> ongoing;
    std::optional<bool> auto_cancel;
    std::optional<bool> silent;
};

} // namespace pavo::runtime::notification

namespace pavo::runtime::bridge {

// Strict: a field of the wrong type fails with its path in the reason. Null
// counts as absent, as a page writes `silent: null` for "not said"; names
// outside the twenty fields are let through unread, since a page hands over
// the web's own Notification options as they are.
template<> std::expected<notification::NotificationOptions, std::string> decode_argument(nlohmann::json const& value);

} // namespace pavo::runtime::bridge
