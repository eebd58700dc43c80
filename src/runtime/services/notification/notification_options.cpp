/*
 * Turns the JSON options of a notification into NotificationOptions, or into a text that says
 * which field is wrong. The members that need no check beyond their type go through one chain of
 * reads; id, schedule, attachments and extra follow, each with checks of its own. Work stops at
 * the first failure, so a caller gets one reason and no half-filled result. Helpers pass that
 * reason up either as the error of an expected or through a shared error string.
 */
#include "runtime/services/notification/notification_options.h"

#include "runtime/services/notification/rfc3339.h"
#include "web/url.h"

#include <algorithm>
#include <array>
#include <limits>
#include <random>
#include <utility>

namespace pavo::runtime::notification {
namespace {

    using Json = nlohmann::json;
    // Holds the value or the finished reason, path included, so callers pass the error on
    // unchanged.
    template<class T> using Decoded = std::expected<T, std::string>;

    // Every reason names the field by its path in the options.
    std::unexpected<std::string> at(std::string_view path, std::string_view reason)
    {
        // Returning std::unexpected rather than a string lets a decoder of whatever result type
        // return this directly. A missing count reads "`schedule.every.count`: missing".
        return std::unexpected("`" + std::string(path) + "`: " + std::string(reason));
    }

    std::unexpected<std::string> expected_at(std::string_view path, std::string_view wanted, Json const& value)
    {
        return at(path, "expected " + std::string(wanted) + ", found " + bridge::describe_value(value));
    }

    std::string join(std::string_view path, std::string_view name)
    {
        // An empty path stands for the options object itself: "title" stays "title", while
        // "schedule.at" and "repeating" give "schedule.at.repeating".
        return path.empty() ? std::string(name) : std::string(path) + "." + std::string(name);
    }

    // A member that is absent or null is not given.
    Json const* member(Json const& object, std::string_view name)
    {
        // The result points into the given object and is borrowed: it holds only while that object
        // lives unchanged. Null lets callers treat "absent" and "null" with one test.
        auto const found = object.find(name);
        return found == object.end() || found->is_null() ? nullptr : &*found;
    }

    // Reads an optional member with the bridge's own argument decoders.
    template<class T>
    bool read(
        Json const& object, std::string_view path, std::string_view name, std::optional<T>& into, std::string& error)
    {
        // Success includes "not given", in which case `into` keeps what it had. False means that
        // `error` has been set, so calls can be chained with && and the first failure ends the
        // chain with its own reason intact.
        Json const* value = member(object, name);
        if (value == nullptr)
            return true;
        auto decoded = bridge::decode_argument<T>(*value);
        if (!decoded) {
            // The decoder's reason does not know the field's place, so the path is put in front
            // here; .error() takes the text back out of the std::unexpected.
            error = at(join(path, name), decoded.error()).error();
            return false;
        }
        into = std::move(*decoded);
        return true;
    }

    bool read_flag(Json const& object, std::string_view path, std::string_view name, bool& into, std::string& error)
    {
        // Reading through an optional keeps the type check for a given value, while an absent or
        // null flag becomes false.
        std::optional<bool> flag;
        if (!read(object, path, name, flag, error))
            return false;
        into = flag.value_or(false);
        return true;
    }

    Decoded<std::int32_t> decode_id(Json const& value)
    {
        // The JSON library keeps parsed non-negative integers as unsigned, hence two branches.
        // Reading 18446744073709551615 as signed first would turn it into -1 and let it pass. A
        // number written as 5.0 is a float and is refused by both.
        bool const fits = value.is_number_unsigned()
            ? value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
            : value.is_number_integer() && value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min()
                && value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!fits)
            return expected_at("id", "an integer from -2147483648 to 2147483647", value);
        // The range check above is what makes this narrowing keep the value.
        return static_cast<std::int32_t>(value.get<std::int64_t>());
    }

    std::int32_t random_id()
    {
        // One generator for each thread, seeded on first use, so concurrent callers need no lock.
        thread_local std::mt19937 draw { std::random_device {}() };
        // The default range of the distribution runs from 0 to 2147483647, so a drawn id is not
        // negative, though a page may give a negative one.
        return std::uniform_int_distribution<std::int32_t> {}(draw);
    }

    Decoded<ScheduleAt> decode_at(Json const& body)
    {
        // Only the date is required. It is checked for form and kept as the page wrote it: no
        // conversion, and no comparison with the present time.
        ScheduleAt form;
        std::string error;
        Json const* date = member(body, "date");
        if (date == nullptr)
            return at("schedule.at.date", "missing");
        // The type test must come first, since get_ref to a string throws for a value of another
        // type.
        if (!date->is_string() || !is_rfc3339_date_time(date->get_ref<std::string const&>()))
            return expected_at("schedule.at.date", "an ISO 8601 date and time such as \"2025-01-31T09:30:00Z\"", *date);
        form.date = date->get<std::string>();
        if (!read_flag(body, "schedule.at", "repeating", form.repeating, error)
            || !read_flag(body, "schedule.at", "allowWhileIdle", form.allow_while_idle, error))
            return std::unexpected(error);
        return form;
    }

    Decoded<ScheduleInterval> decode_interval(Json const& body)
    {
        // The name occurs twice in the input: the body of the `interval` form holds its calendar
        // fields in a member also called `interval`, as in {"interval": {"hour": 9},
        // "allowWhileIdle": true}. The flag is therefore read from the body, not from the fields.
        // An empty fields object is accepted and leaves all seven unset.
        ScheduleInterval interval;
        std::string error;
        Json const* fields = member(body, "interval");
        if (fields == nullptr)
            return at("schedule.interval.interval", "missing");
        if (!fields->is_object())
            return expected_at("schedule.interval.interval", "an object", *fields);
        constexpr std::string_view path = "schedule.interval.interval";
        if (!read(*fields, path, "year", interval.year, error) || !read(*fields, path, "month", interval.month, error)
            || !read(*fields, path, "day", interval.day, error)
            || !read(*fields, path, "weekday", interval.weekday, error)
            || !read(*fields, path, "hour", interval.hour, error)
            || !read(*fields, path, "minute", interval.minute, error)
            || !read(*fields, path, "second", interval.second, error)
            || !read_flag(body, "schedule.interval", "allowWhileIdle", interval.allow_while_idle, error))
            return std::unexpected(error);
        return interval;
    }

    Decoded<ScheduleEvery> decode_every(Json const& body)
    {
        // Names are matched exactly, case included: "twoWeeks" is found, "twoweeks" is not.
        static constexpr std::array<std::pair<std::string_view, Every>, 8> units { {
            { "year", Every::Year },
            { "month", Every::Month },
            { "twoWeeks", Every::TwoWeeks },
            { "week", Every::Week },
            { "day", Every::Day },
            { "hour", Every::Hour },
            { "minute", Every::Minute },
            { "second", Every::Second },
        } };
        Json const* unit = member(body, "interval");
        if (unit == nullptr)
            return at("schedule.every.interval", "missing");
        // A value that is not a string is sent to end() as well, so a wrong type and an unknown
        // unit share one message.
        auto const found = unit->is_string()
            ? std::ranges::find(units, unit->get_ref<std::string const&>(), &std::pair<std::string_view, Every>::first)
            : units.end();
        if (found == units.end())
            return expected_at("schedule.every.interval",
                "one of \"year\", \"month\", \"twoWeeks\", \"week\", \"day\", \"hour\", \"minute\" or \"second\"",
                *unit);

        Json const* count = member(body, "count");
        if (count == nullptr)
            return at("schedule.every.count", "missing");
        auto const decoded_count = bridge::decode_argument<std::uint32_t>(*count);
        if (!decoded_count)
            return at("schedule.every.count", decoded_count.error());

        // The count is dereferenced only after its error was ruled out above; the flag starts as
        // false and is filled in below.
        ScheduleEvery every { found->second, *decoded_count };
        std::string error;
        if (!read_flag(body, "schedule.every", "allowWhileIdle", every.allow_while_idle, error))
            return std::unexpected(error);
        return every;
    }

    Decoded<Schedule> decode_schedule(Json const& value)
    {
        constexpr std::string_view forms = "an object with one member, `at`, `interval` or `every`";
        // Exactly one member makes begin() valid and the choice of form unambiguous: {} and an
        // object with both `at` and `every` fail here.
        if (!value.is_object() || value.size() != 1)
            return expected_at("schedule", forms, value);
        auto const only = value.begin();
        std::string const& form = only.key();
        Json const& body = only.value();
        // The name is settled before the body is looked at, so the path "schedule." + form below
        // can only hold a known form.
        if (form != "at" && form != "interval" && form != "every")
            return at("schedule", "expected " + std::string(forms) + ", found `" + form + "`");
        if (!body.is_object())
            return expected_at("schedule." + form, "an object", body);
        // The three decoders return different types. This generic lambda turns each into the
        // variant, or carries its error over.
        auto wrap = [](auto decoded) -> Decoded<Schedule> {
            if (!decoded)
                return std::unexpected(decoded.error());
            return Schedule(std::move(*decoded));
        };
        if (form == "at")
            return wrap(decode_at(body));
        if (form == "interval")
            return wrap(decode_interval(body));
        // Only `every` is left, as other names were refused above.
        return wrap(decode_every(body));
    }

    // An empty array gives an empty list, which stays distinct from attachments that were not
    // given.
    Decoded<std::vector<Attachment>> decode_attachments(Json const& value)
    {
        if (!value.is_array())
            return expected_at("attachments", "an array", value);
        std::vector<Attachment> attachments;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // The index tells the page which item is wrong: a second item without a url gives
            // "`attachments[1].url`: missing".
            std::string const path = "attachments[" + std::to_string(i) + "]";
            Json const& item = value[i];
            if (!item.is_object())
                return expected_at(path, "an object with `id` and `url`", item);
            Attachment attachment;
            // Pairing each name with a pointer to its field lets one loop check both; `id` goes
            // first, so its error wins when both are bad.
            for (auto [name, into] : { std::pair { "id", &attachment.id }, std::pair { "url", &attachment.url } }) {
                Json const* text = member(item, name);
                if (text == nullptr)
                    return at(join(path, name), "missing");
                if (!text->is_string())
                    return expected_at(join(path, name), "a string", *text);
                *into = text->get<std::string>();
            }
            // Parsing serves as a test only; the attachment keeps the url text as given.
            if (!web::Url::parse(attachment.url))
                return at(path + ".url", "not an absolute URL");
            attachments.push_back(std::move(attachment));
        }
        return attachments;
    }

} // namespace

} // namespace pavo::runtime::notification

namespace pavo::runtime::bridge {

template<> std::expected<notification::NotificationOptions, std::string> decode_argument(nlohmann::json const& value)
{
    using namespace notification;
    // No path here, as the whole argument is wrong and not one of its fields.
    if (!value.is_object())
        return std::unexpected("expected an object, found " + describe_value(value));

    NotificationOptions options;
    std::string error;
    // The && chain stops at the first bad field, so `error` belongs to that field and later reads
    // cannot overwrite it.
    bool const plain_fields_read = read(value, "", "channelId", options.channel_id, error)
        && read(value, "", "title", options.title, error) && read(value, "", "body", options.body, error)
        && read(value, "", "largeBody", options.large_body, error) && read(value, "", "summary", options.summary, error)
        && read(value, "", "actionTypeId", options.action_type_id, error)
        && read(value, "", "group", options.group, error)
        && read(value, "", "groupSummary", options.group_summary, error)
        && read(value, "", "sound", options.sound, error) && read(value, "", "inboxLines", options.inbox_lines, error)
        && read(value, "", "icon", options.icon, error) && read(value, "", "largeIcon", options.large_icon, error)
        && read(value, "", "iconColor", options.icon_color, error) && read(value, "", "ongoing", options.ongoing, error)
        && read(value, "", "autoCancel", options.auto_cancel, error)
        && read(value, "", "silent", options.silent, error);
    if (!plain_fields_read)
        return std::unexpected(error);

    // Read apart from the chain because absence needs a drawn id. A given 0 is kept as 0.
    if (Json const* id = member(value, "id")) {
        auto decoded = decode_id(*id);
        if (!decoded)
            return std::unexpected(decoded.error());
        options.id = *decoded;
    } else {
        options.id = random_id();
    }
    if (Json const* schedule = member(value, "schedule")) {
        auto decoded = decode_schedule(*schedule);
        if (!decoded)
            return std::unexpected(decoded.error());
        options.schedule = std::move(*decoded);
    }
    if (Json const* attachments = member(value, "attachments")) {
        auto decoded = decode_attachments(*attachments);
        if (!decoded)
            return std::unexpected(decoded.error());
        options.attachments = std::move(*decoded);
    }
    if (Json const* extra = member(value, "extra")) {
        if (!extra->is_object())
            return expected_at("extra", "an object", *extra);
        // Copied whole: beyond being an object, its content is not checked.
        options.extra = *extra;
    }
    return options;
}

} // namespace pavo::runtime::bridge
