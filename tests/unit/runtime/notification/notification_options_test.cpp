/*
 * Decodes JSON notification options into `NotificationOptions` and checks either the fields that
 * come out or the exact text of the refusal. The `decode` helper parses a literal and passes it
 * through the bridge's argument decoding, so a refusal arrives as the error of a `std::expected`.
 * Tables of inputs and reasons fix how a faulty field is located, by a dotted path with array
 * indexes, and what was found there. The last test calls the RFC 3339 date check directly, without
 * the decoder.
 */
#include "runtime/services/notification/notification_options.h"
#include "runtime/services/notification/rfc3339.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace pavo::runtime::notification {
namespace {

    using Json = nlohmann::json;

    // Only well-formed JSON gets as far as the decoder. `Json::parse` throws on a syntax error, so
    // a typo in a test literal surfaces as an exception and not as the error string that the
    // tables compare.
    std::expected<NotificationOptions, std::string> decode(char const* text)
    {
        return bridge::decode_argument<NotificationOptions>(Json::parse(text));
    }

    TEST(NotificationOptions, EveryFieldIsReadWithItsType)
    {
        // The id is the lowest value an `int32_t` can hold, so this row also covers the lower end
        // of the range. The last key, `tag`, matches no field checked below and must not make the
        // decoding fail.
        auto const options = decode(R"({
            "id": -2147483648, "channelId": "c", "title": "t", "body": "b",
            "schedule": {"at": {"date": "2025-02-28T23:59:60.5+01:00", "repeating": true}},
            "largeBody": "lb", "summary": "s", "actionTypeId": "a", "group": "g", "groupSummary": true,
            "sound": "bell", "inboxLines": ["one", "two"], "icon": "i", "largeIcon": "li", "iconColor": "#fff",
            "attachments": [{"id": "x", "url": "https://example.com/a.png"}], "extra": {"k": [1, {"n": null}]},
            "ongoing": false, "autoCancel": true, "silent": false,
            "tag": "a field of the web's own options, let through unread"})");
        ASSERT_TRUE(options.has_value()) << options.error();
        EXPECT_EQ(options->id, INT32_MIN);
        EXPECT_EQ(options->channel_id, "c");
        EXPECT_EQ(options->title, "t");
        EXPECT_EQ(options->body, "b");
        // The schedule is an optional around a variant: `value()` throws if no schedule was
        // decoded, and `get_if` gives null if another form was chosen. The assertion after it
        // keeps the null from being dereferenced.
        auto const* at = std::get_if<ScheduleAt>(&options->schedule.value());
        ASSERT_NE(at, nullptr);
        // The date stays the text that was sent, with its fraction, its second 60 and its offset.
        // A decoder that normalised it to UTC would fail here.
        EXPECT_EQ(at->date, "2025-02-28T23:59:60.5+01:00");
        EXPECT_TRUE(at->repeating);
        // `allowWhileIdle` is left out of the input, so this checks the default, while `repeating`
        // above was given as true.
        EXPECT_FALSE(at->allow_while_idle);
        EXPECT_EQ(options->large_body, "lb");
        EXPECT_EQ(options->summary, "s");
        EXPECT_EQ(options->action_type_id, "a");
        EXPECT_EQ(options->group, "g");
        EXPECT_EQ(options->group_summary, true);
        EXPECT_EQ(options->sound, "bell");
        EXPECT_EQ(options->inbox_lines, (std::vector<std::string> { "one", "two" }));
        EXPECT_EQ(options->icon, "i");
        EXPECT_EQ(options->large_icon, "li");
        EXPECT_EQ(options->icon_color, "#fff");
        // Both assertions must come before the index into the list, which is undefined when the
        // optional or the vector is empty.
        ASSERT_TRUE(options->attachments.has_value());
        ASSERT_EQ(options->attachments->size(), 1u);
        EXPECT_EQ((*options->attachments)[0].url, "https://example.com/a.png");
        // The comparison is between parsed JSON values, so spacing does not matter, but the nested
        // array and the null inside it must survive.
        EXPECT_EQ(options->extra, Json::parse(R"({"k": [1, {"n": null}]})"));
        EXPECT_EQ(options->ongoing, false);
        EXPECT_EQ(options->auto_cancel, true);
        // `silent` is an optional, and an empty optional is unequal to false. The check therefore
        // tells a false that was given from a field that was left out.
        EXPECT_EQ(options->silent, false);
    }

    TEST(NotificationOptions, AbsentAndNullAreNotGivenAndAnIdIsDrawnThen)
    {
        // The second text gives null where the first gives nothing, and both must end in the same
        // empty optionals. For `id`, which always holds a number, the null must merely not be
        // refused.
        for (char const* text : { "{}", R"({"id": null, "title": null, "silent": null, "schedule": null})" }) {
            SCOPED_TRACE(text);
            auto const options = decode(text);
            ASSERT_TRUE(options.has_value()) << options.error();
            EXPECT_FALSE(options->title.has_value());
            EXPECT_FALSE(options->silent.has_value());
            EXPECT_FALSE(options->schedule.has_value());
        }
        // A drawn id is random: a thousand draws that all agree would be a constant.
        std::set<std::int32_t> ids;
        for (int i = 0; i < 1000; ++i)
            ids.insert(decode("{}")->id);
        // The set keeps distinct ids only, so at least 991 of the 1000 draws must differ. With ids
        // spread over all 32-bit values, 1000 draws make about 500,000 pairs among 4.3 billion
        // values, so even one repeat is rare and the bound leaves ample room.
        EXPECT_GT(ids.size(), 990u);
    }

    TEST(NotificationOptions, AFieldOfTheWrongTypeIsNamedInTheReason)
    {
        // `reason` is compared as a whole, so any change to the wording of a decoder message has
        // to be made here too.
        struct Case {
            char const* text;
            char const* reason;
        };
        // The first two id rows lie one past each end of the 32-bit range, and 1.0 is refused
        // although it is whole, because JSON parsing makes it a floating-point number. Reasons
        // repeat the value of a number but give only the type of a string, boolean, array or
        // object. Attachment indexes count from zero: with a complete first entry and a second
        // without `id`, the path is `attachments[1].id`. A bad entry in `inboxLines` is reported
        // under the field's name, without an index.
        for (auto const& c : std::vector<Case> {
                 { R"("just a title")", "expected an object, found a string" },
                 { R"({"id": 2147483648})",
                     "`id`: expected an integer from -2147483648 to 2147483647, found the integer 2147483648" },
                 { R"({"id": -2147483649})",
                     "`id`: expected an integer from -2147483648 to 2147483647, found the integer -2147483649" },
                 { R"({"id": 1.0})", "`id`: expected an integer from -2147483648 to 2147483647, found the number 1.0" },
                 { R"({"id": "7"})", "`id`: expected an integer from -2147483648 to 2147483647, found a string" },
                 { R"({"channelId": 1})", "`channelId`: expected a string, found the integer 1" },
                 { R"({"title": {}})", "`title`: expected a string, found an object" },
                 { R"({"body": ["b"]})", "`body`: expected a string, found an array" },
                 { R"({"largeBody": true})", "`largeBody`: expected a string, found a boolean" },
                 { R"({"summary": 0})", "`summary`: expected a string, found the integer 0" },
                 { R"({"actionTypeId": 0})", "`actionTypeId`: expected a string, found the integer 0" },
                 { R"({"group": 0})", "`group`: expected a string, found the integer 0" },
                 { R"({"groupSummary": "yes"})", "`groupSummary`: expected a boolean, found a string" },
                 { R"({"sound": false})", "`sound`: expected a string, found a boolean" },
                 { R"({"inboxLines": "one"})", "`inboxLines`: expected an array of strings, found a string" },
                 { R"({"inboxLines": ["one", 2]})", "`inboxLines`: expected an array of strings, found the integer 2" },
                 { R"({"icon": 0})", "`icon`: expected a string, found the integer 0" },
                 { R"({"largeIcon": 0})", "`largeIcon`: expected a string, found the integer 0" },
                 { R"({"iconColor": 0})", "`iconColor`: expected a string, found the integer 0" },
                 { R"({"attachments": {}})", "`attachments`: expected an array, found an object" },
                 { R"({"attachments": ["a.png"]})",
                     "`attachments[0]`: expected an object with `id` and `url`, found a string" },
                 { R"({"attachments": [{"id": "x", "url": "https://a/"}, {"url": "https://a/"}]})",
                     "`attachments[1].id`: missing" },
                 { R"({"attachments": [{"id": "x", "url": 3}]})",
                     "`attachments[0].url`: expected a string, found the integer 3" },
                 { R"({"attachments": [{"id": "x", "url": "a.png"}]})", "`attachments[0].url`: not an absolute URL" },
                 { R"({"extra": [1]})", "`extra`: expected an object, found an array" },
                 { R"({"ongoing": 1})", "`ongoing`: expected a boolean, found the integer 1" },
                 { R"({"autoCancel": "true"})", "`autoCancel`: expected a boolean, found a string" },
                 { R"({"silent": "yes"})", "`silent`: expected a boolean, found a string" },
             }) {
            SCOPED_TRACE(c.text);
            auto const options = decode(c.text);
            // This must stop the test before `error()` is called, since reading the error of an
            // `expected` that holds a value is undefined.
            ASSERT_FALSE(options.has_value());
            EXPECT_EQ(options.error(), c.reason);
        }
    }

    TEST(NotificationOptions, AScheduleIsOneOfThreeForms)
    {
        // The word `interval` appears at two levels: the outer one selects the form of the
        // schedule, the inner one holds the calendar fields. `allowWhileIdle` belongs beside the
        // inner object, not in it.
        auto const interval = decode(R"({"schedule": {"interval": {"interval": {"hour": 9, "minute": 30},
            "allowWhileIdle": true}}})");
        ASSERT_TRUE(interval.has_value()) << interval.error();
        // `std::get` throws if the variant holds another form. Calendar fields that were not sent
        // stay empty instead of becoming zero, which `day` shows below.
        auto const& fields = std::get<ScheduleInterval>(*interval->schedule);
        EXPECT_EQ(fields.hour, 9u);
        EXPECT_EQ(fields.minute, 30u);
        EXPECT_FALSE(fields.day.has_value());
        EXPECT_TRUE(fields.allow_while_idle);

        auto const every = decode(R"({"schedule": {"every": {"interval": "twoWeeks", "count": 3}}})");
        ASSERT_TRUE(every.has_value()) << every.error();
        EXPECT_EQ(std::get<ScheduleEvery>(*every->schedule).interval, Every::TwoWeeks);
        EXPECT_EQ(std::get<ScheduleEvery>(*every->schedule).count, 3u);

        struct Case {
            char const* schedule;
            char const* reason;
        };
        // The number of members is judged before their contents: with both `at` and `every`
        // present, the reason is about `schedule` itself, not about the empty `every`. A single
        // unknown member is named, as with `on`. Counts and calendar fields are unsigned 32-bit,
        // so -1 falls outside 0 to 4294967295. An unknown unit such as "fortnight" has the right
        // type, and the reason lists the accepted names but still says only that a string was
        // found.
        for (auto const& c : std::vector<Case> {
                 { R"("tomorrow")",
                     "`schedule`: expected an object with one member, `at`, `interval` or `every`, found a string" },
                 { R"({})",
                     "`schedule`: expected an object with one member, `at`, `interval` or `every`, found an object" },
                 { R"({"at": {"date": "2025-01-01T00:00:00Z"}, "every": {}})",
                     "`schedule`: expected an object with one member, `at`, `interval` or `every`, found an object" },
                 { R"({"on": {}})",
                     "`schedule`: expected an object with one member, `at`, `interval` or `every`, found `on`" },
                 { R"({"at": "2025-01-01T00:00:00Z"})", "`schedule.at`: expected an object, found a string" },
                 { R"({"at": {}})", "`schedule.at.date`: missing" },
                 { R"({"at": {"date": 1735689600}})",
                     "`schedule.at.date`: expected an ISO 8601 date and time such as \"2025-01-31T09:30:00Z\", found "
                     "the integer 1735689600" },
                 { R"({"at": {"date": "2025-01-01T00:00:00Z", "repeating": "no"}})",
                     "`schedule.at.repeating`: expected a boolean, found a string" },
                 { R"({"at": {"date": "2025-01-01T00:00:00Z", "allowWhileIdle": 1}})",
                     "`schedule.at.allowWhileIdle`: expected a boolean, found the integer 1" },
                 { R"({"interval": {}})", "`schedule.interval.interval`: missing" },
                 { R"({"interval": {"interval": 5}})",
                     "`schedule.interval.interval`: expected an object, found the integer 5" },
                 { R"({"interval": {"interval": {"weekday": -1}}})",
                     "`schedule.interval.interval.weekday`: expected an integer from 0 to 4294967295, found the "
                     "integer -1" },
                 { R"({"every": {"interval": "fortnight", "count": 1}})",
                     "`schedule.every.interval`: expected one of \"year\", \"month\", \"twoWeeks\", \"week\", \"day\", "
                     "\"hour\", \"minute\" or \"second\", found a string" },
                 { R"({"every": {"interval": "day"}})", "`schedule.every.count`: missing" },
                 { R"({"every": {"interval": "day", "count": 1.5}})",
                     "`schedule.every.count`: expected an integer from 0 to 4294967295, found the number 1.5" },
             }) {
            SCOPED_TRACE(c.schedule);
            // The row holds only the schedule, so it is wrapped into a full options object here.
            // The temporary string behind `c_str()` lives until the end of the statement, which is
            // after `decode` has returned.
            auto const options = decode((std::string(R"({"schedule": )") + c.schedule + "}").c_str());
            ASSERT_FALSE(options.has_value());
            EXPECT_EQ(options.error(), c.reason);
        }
    }

    TEST(NotificationOptions, ScheduledDatesAreRfc3339DateTimes)
    {
        // Accepted are a lowercase `t` and `z`, a nine-digit fraction, a negative offset and
        // second 60. February 29 is valid in 2024, and in 2000 because that year divides by 400.
        for (char const* date : { "2025-01-31T09:30:00Z", "2025-01-31t09:30:00z", "2024-02-29T00:00:00.123456789-05:30",
                 "2000-02-29T23:59:59+00:00", "1999-12-31T23:59:60Z" }) {
            EXPECT_TRUE(is_rfc3339_date_time(date)) << date;
        }
        // 1900 divides by 100 but not by 400, so it has no February 29. Other rows go one step
        // past a limit, such as hour 24, minute 60, second 61 and offset hour 24, or break the
        // form: no seconds, no offset, a point without digits, an offset without its colon,
        // trailing text, a signed six-digit year, a space for the `T`, and digits outside ASCII.
        for (char const* date : { "", "2025-01-31", "2025-01-31T09:30Z", "2025-01-31T09:30:00", "2025-13-01T00:00:00Z",
                 "2025-02-29T00:00:00Z", "1900-02-29T00:00:00Z", "2025-04-31T00:00:00Z", "2025-01-00T00:00:00Z",
                 "2025-01-31T24:00:00Z", "2025-01-31T09:60:00Z", "2025-01-31T09:30:61Z", "2025-01-31T09:30:00.Z",
                 "2025-01-31T09:30:00+0100", "2025-01-31T09:30:00+24:00", "2025-01-31T09:30:00Zjunk",
                 "+010000-01-01T00:00:00Z", "2025-01-31 09:30:00Z", "２０２５-01-31T09:30:00Z" }) {
            EXPECT_FALSE(is_rfc3339_date_time(date)) << date;
        }
    }

} // namespace
} // namespace pavo::runtime::notification
