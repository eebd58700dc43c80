/*
 * Checks how a member named twice in one JSON object is found, carried along and refused.
 * `parse_json_noting_repeats` returns the value together with a JSON Pointer to the repeat;
 * `decode_message` and `decode_protocol_body` hand such pointers on in `repeated_members`; `Call`
 * compares them with the argument it is asked for. The tests take these stages in that order, the
 * last one with a `Request` filled in by hand. A repeat among a message's own members ends sooner,
 * in `decode_message`.
 */
#include "runtime/bridge/command.h"
#include "runtime/bridge/json_text.h"
#include "runtime/bridge/message_request.h"
#include "runtime/bridge/protocol_request.h"
#include "support/fake_app.h"

#include <gtest/gtest.h>

#include <vector>

// A JSON reader keeps one value per member name, so a text that names a member
// twice can only be caught while it is read; these follow a repeat from the
// text to the argument that refuses it.
namespace pavo::runtime::bridge {
namespace {

    using Pointers = std::vector<std::string>;

    TEST(RepeatedMembers, TheReaderPointsAtEachRepeatAndKeepsTheLastValue)
    {
        struct Case {
            char const* text;
            Pointers repeats;
            char const* value;
        };
        // A pointer gives the path from the root, with array positions counted from 0: the second
        // `x` in the second object of the array is `/1/x`, and its 3 replaces the 1. JSON Pointer
        // writes `/` inside a name as `~1` and `~` as `~0`, so the member `a/b` appears as
        // `/a~1b`; left as it is, `/a/b` would mean `b` inside `a`.
        for (auto const& c : std::vector<Case> {
                 { R"({"a": 1, "b": 2})", {}, R"({"a": 1, "b": 2})" },
                 { R"({"a": 1, "a": 2})", { "/a" }, R"({"a": 2})" },
                 { R"({"a": {"b": 1, "b": {"c": 1}}})", { "/a/b" }, R"({"a": {"b": {"c": 1}}})" },
                 { R"([{"x": 1}, {"x": 1, "y": 2, "x": 3}])", { "/1/x" }, R"([{"x": 1}, {"x": 3, "y": 2}])" },
                 { R"({"l": [[], [{"k": 0, "k": 1}]]})", { "/l/1/0/k" }, R"({"l": [[], [{"k": 1}]]})" },
                 { R"({"a/b": 1, "a/b": 1, "~": 0, "~": 0})", { "/a~1b", "/~0" }, R"({"a/b": 1, "~": 0})" },
                 // The same name in sibling objects is no repeat.
                 { R"({"o": {"t": 1}, "p": {"t": 1}})", {}, R"({"o": {"t": 1}, "p": {"t": 1}})" },
                 { R"("just text")", {}, R"("just text")" },
             }) {
            SCOPED_TRACE(c.text);
            auto const parsed = parse_json_noting_repeats(c.text);
            ASSERT_TRUE(parsed.has_value()) << parsed.error();
            EXPECT_EQ(parsed->repeated_members, c.repeats);
            // Objects compare by their members, so it does not matter that `x` and `y` stand in
            // another order in the two texts.
            EXPECT_EQ(parsed->value, nlohmann::json::parse(c.value));
        }
    }

    TEST(RepeatedMembers, TheReaderRefusesWhatParseJsonRefuses)
    {
        for (std::string const& text : { std::string("{"), std::string("{\"a\": 1,}"), std::string(200, '[') }) {
            SCOPED_TRACE(text);
            auto const parsed = parse_json_noting_repeats(text);
            ASSERT_FALSE(parsed.has_value());
            // Both readers must give the same error text, so a caller can use either one without
            // changing what is reported.
            EXPECT_EQ(parsed.error(), parse_json(text).error());
        }
    }

    TEST(RepeatedMembers, BothPathsHandTheCommandThePayloadsRepeats)
    {
        Caller const caller { "main", "main", "http://localhost:3000/" };
        // The pointer starts at the payload, not at the message: the second `title` lies at
        // `/payload/options/title` in this text and is reported as `/options/title`. The protocol
        // path below gives the same form, as its body is the payload itself.
        auto const message = decode_message(R"({"cmd": "c", "callback": 1, "error": 2, "invokeKey": "k",
            "payload": {"options": {"title": "a", "title": "b"}}})",
            caller);
        ASSERT_TRUE(message.has_value()) << message.error();
        EXPECT_EQ(message->repeated_members, Pointers { "/options/title" });

        std::vector<HeaderView> const headers { { "Content-Type", "application/json" }, { "Pavo-Callback", "1" },
            { "Pavo-Error", "2" }, { "Pavo-Invoke-Key", "k" }, { "Origin", "http://localhost:3000" } };
        auto head = decode_protocol_head("POST", "/c", headers);
        ASSERT_TRUE(head.has_value());
        std::string_view const body = R"({"options": {"title": "a", "title": "b"}})";
        auto const request = decode_protocol_body(std::get<ProtocolHead>(std::move(*head)),
            { reinterpret_cast<std::uint8_t const*>(body.data()), body.size() }, caller);
        ASSERT_TRUE(request.has_value()) << request.error().text;
        EXPECT_EQ(request->repeated_members, Pointers { "/options/title" });
    }

    TEST(RepeatedMembers, AMessageThatRepeatsOneOfItsOwnMembersIsRefused)
    {
        Caller const caller { "main", "main", "http://localhost:3000/" };
        // The two `payload` members in the second text are equal and still refused: naming a
        // member twice is enough, whether or not the values differ.
        for (char const* text : {
                 R"({"cmd": "c", "cmd": "d", "callback": 1, "error": 2, "payload": {}, "invokeKey": "k"})",
                 R"({"cmd": "c", "callback": 1, "error": 2, "payload": {}, "payload": {}, "invokeKey": "k"})",
             }) {
            SCOPED_TRACE(text);
            auto const message = decode_message(text, caller);
            ASSERT_FALSE(message.has_value());
            EXPECT_TRUE(message.error().ends_with("is given more than once")) << message.error();
        }
    }

    TEST(RepeatedMembers, AnArgumentWithARepeatAtOrUnderItIsRefusedWhateverItsType)
    {
        test::FakeApp app;
        // The payload can hold just one value per name, as after reading, so the repeats have to
        // be told apart from it, in `repeated_members`, which is set anew for each case.
        Request request {
            .command = "plugin:s|notify",
            .callback = 1,
            .error = 2,
            .payload = nlohmann::json { { "options", { { "title", "b" }, { "schedule", { { "at", {} } } } } },
                { "optionsExtra", 1 }, { "flag", nullptr } },
            .invoke_key = {},
            .origin = web::Url::parse("http://localhost:3000/").value(),
            .window_label = "main",
            .webview_label = "main",
            .headers = {},
            .repeated_members = {},
        };
        struct Case {
            Pointers repeats;
            std::string options_error; // empty: accepted
        };
        // The first step of a pointer picks the argument and the rest names the field, joined with
        // dots and unescaped: `/options/schedule/at/a~1b` belongs to `options` and is reported as
        // `schedule.at.a/b`. A pointer that ends at the argument itself, such as `/options`,
        // leaves no field to name, so the text is shorter.
        for (auto const& c : std::vector<Case> {
                 { {}, "" },
                 // A longer argument name that starts with the same letters is another argument.
                 { { "/optionsExtra" }, "" },
                 { { "/options" }, "invalid args `options` for command `notify`: given more than once" },
                 { { "/options/title" },
                     "invalid args `options` for command `notify`: the field `title` is given more than once" },
                 { { "/options/schedule/at/a~1b" },
                     "invalid args `options` for command `notify`: the field `schedule.at.a/b` is given more than "
                     "once" },
             }) {
            SCOPED_TRACE(c.options_error);
            request.repeated_members = c.repeats;
            Call const call(app, request, "notify", nullptr);
            // Asked for as plain JSON, the argument fits whatever the payload holds, so a refusal
            // here can come from the repeat alone.
            auto const required = call.required<nlohmann::json>("options");
            auto const optional = call.optional<nlohmann::json>("options");
            EXPECT_EQ(required ? "" : required.error().message, c.options_error);
            EXPECT_EQ(optional ? "" : optional.error().message, c.options_error);
        }

        // A repeat whose last value is null still counts: the first was not.
        request.repeated_members = { "/flag" };
        // The payload shows nothing but null for `flag`, so the pointer is the one trace of the
        // repeat that the call can see.
        Call const call(app, request, "notify", nullptr);
        auto const flag = call.optional<bool>("flag");
        ASSERT_FALSE(flag.has_value());
        EXPECT_EQ(flag.error().message, "invalid args `flag` for command `notify`: given more than once");
    }

} // namespace
} // namespace pavo::runtime::bridge
