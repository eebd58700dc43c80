/*
 * Drives the dispatcher with complete requests against a fake app and checks the replies, the
 * commands that ran and the lines written to stderr. A request passes the key, the calling
 * document and the permission table before its service and command are looked up, and arguments
 * are decoded inside the command itself. Fixture ties the parts together: call() builds the
 * request and collects each reply in replies, while the service logs its work in ran. Replies of
 * worker commands arrive only after run_posted(), so a test has to call it before looking for
 * them.
 */
#include "config/build_shell_context.h"
#include "runtime/bridge/command.h"
#include "runtime/bridge/dispatcher.h"
#include "runtime/service.h"
#include "support/fake_app.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace pavo::runtime::bridge {
namespace {

    // Both keys are 20 characters long; the wrong keys used further down differ from the first in
    // length or in a single character.
    constexpr std::string_view key = "abcdefghij0123456789";
    constexpr std::string_view refusing_key = "zyxwvutsrq9876543210";

    // A service under a name the permission table grants ("event": emit, emit_to,
    // listen, unlisten), with one main-thread and one worker command, one that
    // answers bytes, and no "unlisten", so that every step of the dispatcher shows.
    class EventLikeService final : public Service {
    public:
        static constexpr std::string_view service_name = "event";
        std::string_view name() const override { return service_name; }
        std::span<Command const> commands() const override;

        // Log written by emit and listen. emit_to leaves no entry, so an empty log proves nothing
        // about that command.
        std::vector<std::string> ran;
        std::optional<std::thread::id> listen_thread;
    };

    Reply emit(EventLikeService& service, Call const& call)
    {
        // Each argument comes back as an expected whose error is already the full reply text, so
        // the command passes it on unchanged.
        auto event = call.required<std::string>("event");
        if (!event)
            return std::unexpected(event.error());
        // Two layers: the outer one fails when the value has the wrong type, the inner one is
        // empty when the argument is absent. An absent target ends up as "all", while false is an
        // error.
        auto target = call.optional<std::string>("target");
        if (!target)
            return std::unexpected(target.error());
        // Logged only after both arguments are decoded, so a call with a bad argument leaves the
        // log empty. The window pointer is tested first because a call may come without one.
        service.ran.push_back("emit " + *event + (call.window() ? " in " + call.window()->label() : ""));
        return nlohmann::json { { "event", *event }, { "target", target->value_or("all") } };
    }

    Reply listen(EventLikeService& service, Call const& call)
    {
        service.listen_thread = std::this_thread::get_id();
        // Records whether a window was passed, which is how the worker test can tell that there
        // was none.
        service.ran.push_back(call.window() ? "listen with a window" : "listen");
        return 42;
    }

    // The event name's bytes, as a command answers raw bytes.
    Reply emit_to(EventLikeService&, Call const& call)
    {
        auto event = call.required<std::string>("event");
        if (!event)
            return std::unexpected(event.error());
        // A binary JSON value marks the answer as raw bytes; an ordinary array would be answered
        // as JSON.
        return nlohmann::json::binary(Bytes(event->begin(), event->end()));
    }

    // Rows that leave out the third member run directly within the request, and only listen is
    // sent to the pool.
    constexpr Command event_commands[] = {
        { "emit", adapt<EventLikeService, emit> },
        { "emit_to", adapt<EventLikeService, emit_to> },
        { "listen", adapt<EventLikeService, listen>, RunsOn::Worker },
    };

    std::span<Command const> EventLikeService::commands() const
    {
        return event_commands;
    }

    std::shared_ptr<config::ShellContext> const& shell_context()
    {
        // Built once on first use and shared by every fixture, so a test that changed it would
        // affect those that run later.
        static auto const context = std::make_shared<config::ShellContext>(config::build_shell_context());
        return context;
    }

    // Members are built in this order and destroyed in reverse, and the order matters: the service
    // is added to app, and the dispatcher is constructed with app, so app must come first.
    struct Fixture {
        test::FakeApp app;
        EventLikeService& service;
        Dispatcher dispatcher;
        std::vector<Response> replies;

        Fixture()
            : service(app.add_service(std::make_unique<EventLikeService>()))
            , dispatcher(app, BridgeKeys { std::string(key), std::string(refusing_key) })
        {
            // This runs after the dispatcher is constructed, so the context and the window are set
            // only once the dispatcher exists. "main" is the only window; calls from "other" name
            // one that was not added.
            app.shell_context = shell_context();
            app.add_window("main");
        }

        // `document`: the address of the document the window shows; the caller's own by default.
        void call(std::string command, nlohmann::json payload, std::string_view origin = "http://localhost:3000/app",
            std::string window = "main", std::string_view given_key = key, std::string_view document = {})
        {
            // An empty document means the caller is the document shown. value() throws on an
            // address that does not parse, which ends the test at once.
            auto const shown = web::Url::parse(document.empty() ? origin : document).value();
            Request request {
                .command = std::move(command),
                .callback = 1,
                .error = 2,
                .payload = std::move(payload),
                .invoke_key = std::string(given_key),
                .origin = web::Url::parse(origin).value(),
                .window_label = window,
                .webview_label = window,
                .headers = {},
                .document_origin = caller_origin(shown),
            };
            // The callback keeps a pointer to this fixture and may run later from run_posted(), so
            // the fixture must stay in place and outlive its pending replies.
            dispatcher.bridge_request(
                std::move(request), ReplyTo([this](Response r) { replies.push_back(std::move(r)); }));
        }
    };

    // An empty object, so a missing argument is reported by its key and not as a null value.
    nlohmann::json const no_args = nlohmann::json::object();

    // Each row fails at one step, and its text shows which step answered first.
    TEST(Dispatcher, ChecksInOrderAndAnswersWithTheExactTexts)
    {
        struct Case {
            char const* name;
            std::string command;
            nlohmann::json payload;
            std::string_view origin;
            std::string window;
            std::string error;
        };
        // The table is asked before the registry: plugin:nothing|x is refused by it and never gets
        // "plugin nothing not found", while plugin:tray|new is granted and so reaches the "not
        // found" text. A null argument counts as present with the wrong type, unlike a missing
        // one, and an array payload reads as one without the key. App commands skip the refusal
        // only from the shell's own page.
        std::vector<Case> const cases {
            { "notGranted", "plugin:window-state|save_window_state", { { "flags", 1 } }, "http://localhost:3000/",
                "main", "Command plugin:window-state|save_window_state not allowed by ACL" },
            { "foreignOrigin", "plugin:event|emit", { { "event", "x" } }, "http://127.0.0.1:3000/", "main",
                "Command plugin:event|emit not allowed by ACL" },
            { "otherWindow", "plugin:event|emit", { { "event", "x" } }, "http://localhost:3000/", "other",
                "Command plugin:event|emit not allowed by ACL" },
            { "unknownServiceFailsTheTableFirst", "plugin:nothing|x", no_args, "http://localhost:3000/", "main",
                "Command plugin:nothing|x not allowed by ACL" },
            { "grantedButNotRegistered", "plugin:tray|new", no_args, "http://localhost:3000/", "main",
                "plugin tray not found" },
            { "grantedButNoSuchRow", "plugin:event|unlisten", no_args, "http://localhost:3000/", "main",
                "Command unlisten not found" },
            { "appCommandFromARemotePage", "hello", no_args, "http://localhost:3000/", "main",
                "Command hello not allowed by ACL" },
            { "appCommandFromTheShellsOwnPage", "hello", no_args, "pavo://localhost/index.html", "main",
                "Command hello not found" },
            { "serviceCommandFromTheShellsOwnPageIsStillChecked", "plugin:window-state|filename", no_args,
                "pavo://localhost/index.html", "main", "Command plugin:window-state|filename not allowed by ACL" },
            { "missingArgument", "plugin:event|emit", no_args, "http://localhost:3000/", "main",
                "command emit missing required key event" },
            { "argumentOfTheWrongShape", "plugin:event|emit", { { "event", 5 } }, "http://localhost:3000/", "main",
                "invalid args `event` for command `emit`: expected a string, found the integer 5" },
            { "nullForARequiredArgument", "plugin:event|emit", { { "event", nullptr } }, "http://localhost:3000/",
                "main", "invalid args `event` for command `emit`: expected a string, found null" },
            { "optionalArgumentOfTheWrongShape", "plugin:event|emit", { { "event", "x" }, { "target", false } },
                "http://localhost:3000/", "main",
                "invalid args `target` for command `emit`: expected a string, found a boolean" },
            { "payloadNotAnObject", "plugin:event|emit", nlohmann::json::array({ "x" }), "http://localhost:3000/",
                "main", "command emit missing required key event" },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.name);
            // A new fixture for each row, so no reply, log entry or remembered permission check
            // carries over.
            Fixture fixture;
            fixture.call(c.command, c.payload, c.origin, c.window);
            ASSERT_EQ(fixture.replies.size(), 1u);
            EXPECT_EQ(fixture.replies[0].outcome, Outcome::Error);
            // Errors are sent as a JSON string, so the text is wrapped before comparing.
            EXPECT_EQ(fixture.replies[0].value, Payload(nlohmann::json(c.error)));
            EXPECT_TRUE(fixture.service.ran.empty()) << "a refused call reaches no command";
        }
    }

    // The dispatcher remembers its last permission check; a call that differs
    // from the one before in any part the table looks at is checked anew.
    TEST(Dispatcher, EachCallInARowGetsTheAnswerForItsOwnCaller)
    {
        struct Step {
            std::string command;
            std::string_view origin;
            std::string window;
            // No value means that the call must succeed.
            std::optional<std::string> error;
        };
        std::string const emit = "plugin:event|emit";
        std::string const refused = "Command plugin:event|emit not allowed by ACL";
        // Granted calls alternate with calls that differ in one part. Counting from 0, step 2
        // changes the origin, step 4 the window and step 6 the command. If the answer of the step
        // before were reused, step 2 would be let through and step 3 refused.
        std::vector<Step> const steps {
            { emit, "http://localhost:3000/", "main", std::nullopt },
            { emit, "http://localhost:3000/", "main", std::nullopt },
            { emit, "http://127.0.0.1:3000/", "main", refused },
            { emit, "http://localhost:3000/", "main", std::nullopt },
            { emit, "http://localhost:3000/", "other", refused },
            { emit, "http://localhost:3000/", "main", std::nullopt },
            { "plugin:window-state|filename", "http://localhost:3000/", "main",
                "Command plugin:window-state|filename not allowed by ACL" },
            { emit, "http://localhost:3000/", "main", std::nullopt },
            { "hello", "pavo://localhost/index.html", "main", "Command hello not found" },
            { "hello", "http://localhost:3000/", "main", "Command hello not allowed by ACL" },
            { emit, "pavo://localhost/index.html", "main", std::nullopt },
            { emit, "http://127.0.0.1:3000/", "main", refused },
        };
        // One fixture serves all the steps, because the remembered check lives in the dispatcher;
        // a new one for each step would leave nothing to test.
        Fixture fixture;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            auto const& step = steps[i];
            SCOPED_TRACE("step " + std::to_string(i) + ": " + step.command + " from " + std::string(step.origin)
                + " in " + step.window);
            // Every step carries a valid event, so an emit that passes the table cannot fail on
            // its arguments.
            fixture.call(step.command, { { "event", "x" } }, step.origin, step.window);
            // Exactly one reply is added per step, so back() below belongs to this step and not to
            // an earlier one.
            ASSERT_EQ(fixture.replies.size(), i + 1);
            auto const& reply = fixture.replies.back();
            EXPECT_EQ(reply.outcome, step.error ? Outcome::Error : Outcome::Ok);
            if (step.error) {
                EXPECT_EQ(reply.value, Payload(nlohmann::json(*step.error)));
            }
        }
    }

    TEST(Dispatcher, AGrantedCallRunsWithItsWindowAndAnswersAtOnce)
    {
        // The first address has a path, a query and a fragment, none of which may keep its origin
        // from being granted.
        for (std::string_view origin : { "http://localhost:3000/settings?x#y", "pavo://localhost/index.html" }) {
            SCOPED_TRACE(origin);
            Fixture fixture;
            fixture.call("plugin:event|emit", { { "event", "saved" } }, origin);
            // The reply is there without run_posted(), so it was given during the call itself.
            ASSERT_EQ(fixture.replies.size(), 1u);
            EXPECT_EQ(fixture.replies[0].outcome, Outcome::Ok);
            // No target was passed, so emit fills in "all".
            EXPECT_EQ(fixture.replies[0].value, Payload(nlohmann::json({ { "event", "saved" }, { "target", "all" } })));
            EXPECT_EQ(fixture.service.ran, std::vector<std::string> { "emit saved in main" });
            EXPECT_EQ(fixture.app.spawned, 0u);
        }
    }

    TEST(Dispatcher, ABinaryValueIsAnsweredAsBytes)
    {
        // The empty event gives zero bytes, which must still be answered as Bytes and not as an
        // empty JSON value.
        for (std::string_view event : { "saved", "" }) {
            SCOPED_TRACE(event);
            Fixture fixture;
            fixture.call("plugin:event|emit_to", { { "event", event } });
            ASSERT_EQ(fixture.replies.size(), 1u);
            EXPECT_EQ(fixture.replies[0].outcome, Outcome::Ok);
            EXPECT_EQ(fixture.replies[0].value, Payload(Bytes(event.begin(), event.end())));
        }
    }

    TEST(Dispatcher, AWorkerCommandRunsOnThePoolWithoutAWindowAndRepliesFromTheMainThread)
    {
        Fixture fixture;
        fixture.call("plugin:event|listen", no_args);
        EXPECT_EQ(fixture.app.spawned, 1u);
        // The command has already run when call() returns, and the entry without "with a window"
        // shows that it got none. Only its reply is still outstanding.
        EXPECT_EQ(fixture.service.ran, std::vector<std::string> { "listen" });
        EXPECT_TRUE(fixture.replies.empty()) << "the reply waits for the main thread";
        // Exactly one task was posted, the one that delivers the reply.
        EXPECT_EQ(fixture.app.run_posted(), 1u);
        ASSERT_EQ(fixture.replies.size(), 1u);
        EXPECT_EQ(fixture.replies[0].value, Payload(nlohmann::json(42)));
    }

    TEST(Dispatcher, AWrongKeyGetsAnEmptyRefusalAndRunsNothing)
    {
        // Next to the empty key these are the right key one character short, one character too
        // long, and with only its first character changed, so comparing a prefix or just the
        // length would let one through.
        for (std::string_view wrong : { "", "abcdefghij012345678", "abcdefghij01234567890", "bbcdefghij0123456789" }) {
            SCOPED_TRACE(wrong);
            Fixture fixture;
            // Capturing lasts until GetCapturedStderr, and only one capture may be active at a
            // time, so the two calls must stay paired.
            testing::internal::CaptureStderr();
            fixture.call("plugin:event|emit", { { "event", "x" } }, "http://localhost:3000/", "main", wrong);
            std::string const diagnostic = testing::internal::GetCapturedStderr();
            ASSERT_EQ(fixture.replies.size(), 1u);
            EXPECT_EQ(fixture.replies[0].outcome, Outcome::Error);
            EXPECT_EQ(fixture.replies[0].value, Payload(nlohmann::json(""))) << "nothing of the key in it";
            EXPECT_TRUE(fixture.service.ran.empty());
            // Nothing was posted, so the refusal was answered directly.
            EXPECT_EQ(fixture.app.run_posted(), 0u);
            EXPECT_EQ(std::ranges::count(diagnostic, '\n'), 1);
            // The key that is one character too long contains the whole real key, so a diagnostic
            // that echoed the given key would fail here.
            EXPECT_EQ(diagnostic.find(key), std::string::npos) << "the diagnostic never shows the key";
            EXPECT_NE(diagnostic.find("plugin:event|emit"), std::string::npos);
        }
        // The command is shown as JSON text, cut after 200 bytes.
        for (auto const& [length, shown] : std::vector<std::pair<std::size_t, std::string>> {
                 { 198, "\"" + std::string(198, 'c') + "\" from" },
                 { 199, "\"" + std::string(199, 'c') + "… from" },
             }) {
            // The quotes count towards the limit. 198 letters make 1 + 198 + 1 = 200 bytes and are
            // shown whole; 199 make 201, so the cut drops the closing quote and the ellipsis takes
            // its place.
            Fixture fixture;
            testing::internal::CaptureStderr();
            fixture.call(std::string(length, 'c'), nlohmann::json::object(), "http://localhost:3000/", "main", "");
            EXPECT_NE(testing::internal::GetCapturedStderr().find(shown), std::string::npos) << length;
        }
    }

    TEST(Dispatcher, AFloodOfWrongKeysWritesAFewLinesASecond)
    {
        // All the calls go through one dispatcher, as a flood from a single page would.
        Fixture fixture;
        testing::internal::CaptureStderr();
        for (int i = 0; i < 1000; ++i)
            fixture.call("plugin:event|emit", { { "event", "x" } }, "http://localhost:3000/", "main", "wrong");
        std::string const diagnostic = testing::internal::GetCapturedStderr();
        // The limit applies to the diagnostic lines only; a call left without a reply would leave
        // its page waiting.
        EXPECT_EQ(fixture.replies.size(), 1000u) << "every call is still answered";
        EXPECT_LE(std::ranges::count(diagnostic, '\n'), 10) << diagnostic;
    }

    // Only the document the window shows may call, and only with the granting
    // key; the refusing key, which pages of other origins hold, opens nothing.
    TEST(Dispatcher, CallsFromAnotherDocumentOrWithTheRefusingKeyAreRefused)
    {
        // Here origin is the document that calls and shown is the one the window displays; runs
        // says whether the command may be reached.
        struct Case {
            char const* name;
            std::string_view origin;
            std::string_view shown;
            std::string_view given_key;
            bool runs;
        };
        // Origins are compared, not whole addresses: a call from / runs while /app is shown, but
        // port 4000 against 3000 is refused although the host is the same. In the last two rows
        // caller and shown document agree, so the refusal comes from the key alone.
        std::vector<Case> const cases {
            { "theDocumentShown", "http://localhost:3000/", "http://localhost:3000/app", key, true },
            { "aFrameOfAnotherOrigin", "http://127.0.0.1:3000/", "http://localhost:3000/app", key, false },
            { "aFrameOnAnotherPort", "http://localhost:4000/", "http://localhost:3000/app", key, false },
            { "thePageBeforeAfterANavigation", "http://127.0.0.1:3000/", "http://localhost:3000/", key, false },
            { "refusingKeyFromTheApplication", "http://localhost:3000/", "http://localhost:3000/", refusing_key,
                false },
            { "refusingKeyFromAProvider", "http://127.0.0.1:3000/", "http://127.0.0.1:3000/", refusing_key, false },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.name);
            Fixture fixture;
            testing::internal::CaptureStderr();
            fixture.call("plugin:event|emit", { { "event", "x" } }, c.origin, "main", c.given_key, c.shown);
            std::string const diagnostic = testing::internal::GetCapturedStderr();
            ASSERT_EQ(fixture.replies.size(), 1u);
            // The log must be empty exactly when the call was not meant to run.
            EXPECT_EQ(fixture.service.ran.empty(), !c.runs);
            if (c.runs)
                continue;
            // These refusals carry the same text as the permission table's, whereas an unknown key
            // gets an empty one.
            EXPECT_EQ(
                fixture.replies[0].value, Payload(nlohmann::json("Command plugin:event|emit not allowed by ACL")));
            if (c.given_key == key) {
                EXPECT_NE(
                    diagnostic.find(std::string("from ") + web::Url::parse(c.origin)->origin()), std::string::npos)
                    << "the line names the caller's own origin: " << diagnostic;
            }
        }
    }

} // namespace
} // namespace pavo::runtime::bridge
