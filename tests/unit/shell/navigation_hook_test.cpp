/*
 * Checks where navigations and the page's requests to open a URL end up: in the window, in a
 * download, with the system's handler, or nowhere. The timed tests make a StoppedClock, give its
 * gate to the app's opener service, and build the hook on that app, so hook and service draw on
 * the same gate. The hook answers Cancel both when it hands a URL over and when it drops it, so
 * the fake platform's opened list is what tells the two apart. The last test covers the link
 * places, which answer without opening anything.
 */
#include "config/build_shell_context.h"
#include "runtime/services/opener/opener_service.h"
#include "shell/navigation_hook.h"
#include "support/fake_app.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace pavo::shell {
namespace {

    using namespace std::chrono_literals;
    using enum runtime::NavigationDecision;
    using runtime::Gesture;

    using runtime::opener::HandoverGate;

    // Only what the hook reaches: the "opener" service, its gate and, through
    // it, the platform.
    struct OpenerOnlyApp : test::FakeApp {
        // The gate is moved into the service, which the app then owns. Setup has to run before a
        // test uses the app, so it is done here in the constructor.
        explicit OpenerOnlyApp(HandoverGate gate = HandoverGate())
        {
            (void)add_service(std::make_unique<runtime::opener::OpenerService>(std::move(gate))).setup(*this);
        }
    };

    // Time stands still until the test moves it.
    struct StoppedClock {
        // Shared, because the gate's clock function is handed on into the service while the test
        // goes on moving the time. Both have to see the same time point.
        std::shared_ptr<std::chrono::steady_clock::time_point> now
            = std::make_shared<std::chrono::steady_clock::time_point>();

        HandoverGate gate() const
        {
            // Captures the pointer and not the time, so each call reads the current value.
            // Capturing *now would freeze the gate at the moment it was made.
            return HandoverGate([now = now] { return *now; });
        }
        void advance(std::chrono::milliseconds by) { *now += by; }
    };

    struct Navigation {
        // A borrowed pointer: the text has to live until request() has parsed it.
        char const* target;
        Gesture gesture;
        // Tells inputs apart: navigations with the same number come from the same click or key
        // press. Rows where that makes no difference leave it at 0.
        std::uint64_t input = 0;

        runtime::NavigationRequest request() const
        {
            return runtime::NavigationRequest { web::Url::parse(target).value(), gesture, input };
        }
    };

    // The hosts are given without a port, which is why localhost:5173 and localhost:3000 both
    // count as the application.
    runtime::NavigationHook hook_for(OpenerOnlyApp& app)
    {
        return make_navigation_hook(app, "localhost", "pavo-auth.supabase.co");
    }

    // A fresh hook: what the kind of target and the presence of a user gesture decide alone.
    struct Case {
        // Also used as the end of the generated test's name, so it has to be unique within its
        // table and made of letters, digits or underscores.
        char const* name;
        Navigation navigation;
        runtime::NavigationDecision decision;
        char const* opened; // what the system's handler receives; empty when nothing
    };

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
    // instead of its raw bytes.
    void PrintTo(Case const& c, std::ostream* out)
    {
        *out << c.name;
    }

    // An empty fixture that only carries the parameter type. It hides runtime::NavigationHook in
    // this scope, so the tests write that type with its namespace.
    class NavigationHook : public ::testing::TestWithParam<Case> { };

    TEST_P(NavigationHook, KeepsWhatThePolicyKeepsAndHandsOverOnlyWhatIsSafeToHandOver)
    {
        auto const& c = GetParam();
        StoppedClock clock;
        // A new app and gate for each case, so no earlier hand-over can affect the decision.
        OpenerOnlyApp app(clock.gate());
        auto hook = hook_for(app);

        EXPECT_EQ(hook(c.navigation.request()), c.decision);
        std::vector<std::string> expected;
        // An empty string means that nothing may be opened; pushing it would instead expect one
        // hand-over of an empty URL.
        if (*c.opened)
            expected.push_back(c.opened);
        EXPECT_EQ(app.fake_platform.opened, expected);
    }

    // Short names for the tables. Scripted is Gesture::None: the page navigated without the user
    // having asked for it.
    constexpr auto User = Gesture::User;
    constexpr auto Scripted = Gesture::None;

    INSTANTIATE_TEST_SUITE_P(Targets, NavigationHook,
        ::testing::Values(Case { "appHostAnyPort", { "http://localhost:5173/deep?x#y", Scripted }, Proceed, "" },
            Case { "authBackend", { "https://pavo-auth.supabase.co/auth/v1/authorize", Scripted }, Proceed, "" },
            Case { "provider", { "https://accounts.google.com/o/oauth2/v2/auth", User }, Proceed, "" },
            Case { "loopbackFrame", { "http://127.0.0.1:3000/frame.html", Scripted }, Proceed, "" },
            // Web, mail and telephone URLs go out with or without a click.
            Case { "outsideClicked", { "HTTPS://Example.COM", User }, Cancel, "https://example.com/" },
            Case { "outsideScripted", { "HTTPS://Example.COM", Scripted }, Cancel, "https://example.com/" },
            Case { "shortLink", { "https://go.pavo.ai/abc", Scripted }, Cancel, "https://go.pavo.ai/abc" },
            Case { "mailScripted", { "mailto:support@pavo.ai?subject=Hi", Scripted }, Cancel,
                "mailto:support@pavo.ai?subject=Hi" },
            Case { "telScripted", { "tel:+33123456789", Scripted }, Cancel, "tel:+33123456789" },
            // A registered program starts only when the user asked for it.
            Case { "registeredClicked", { "zoommtg://zoom.us/join?confno=1", User }, Cancel,
                "zoommtg://zoom.us/join?confno=1" },
            Case { "registeredScripted", { "zoommtg://zoom.us/join?confno=1", Scripted }, Cancel, "" },
            Case { "sshScripted", { "ssh://user@host.example", Scripted }, Cancel, "" },
            Case { "upperCaseRegisteredScripted", { "STEAM://run/10", Scripted }, Cancel, "" },
            // Nothing outside makes sense of these, click or not; the user's own
            // files are never opened for a page.
            Case { "fileScripted", { "file:///home/user/.ssh/id_rsa", Scripted }, Cancel, "" },
            Case { "fileClicked", { "file:///home/user/.ssh/id_rsa", User }, Cancel, "" },
            // WebKit follows a file dropped on a page that takes no drops.
            Case { "fileDropped", { "file:///home/user/Documents/notes.txt", User }, Cancel, "" },
            Case { "fileUpperCaseHost", { "FILE://LOCALHOST/etc/passwd", User }, Cancel, "" },
            Case { "aboutBlankScripted", { "about:blank", Scripted }, Cancel, "" },
            Case { "aboutBlankClicked", { "about:blank", User }, Cancel, "" },
            Case { "javascriptClicked", { "javascript:void(0)", User }, Cancel, "" },
            // Data only this page holds: saved as a download on a click, never handed out.
            Case { "blobClicked", { "blob:http://localhost:3000/6f1c1d2e-0a0b-4c4d-8e8f-000000000000", User }, Download,
                "" },
            Case { "blobOfAnOutsideOrigin", { "blob:https://example.com/6f1c1d2e", User }, Download, "" },
            Case { "blobScripted", { "blob:http://localhost:3000/6f1c1d2e", Scripted }, Cancel, "" },
            Case { "dataClicked", { "data:text/plain;base64,SGk=", User }, Download, "" },
            Case { "dataUpperCase", { "DATA:,hello", User }, Download, "" },
            Case { "dataScripted", { "data:text/html,<script>alert(1)</script>", Scripted }, Cancel, "" }),
        [](auto const& test) { return std::string(test.param.name); });

    // A hook that has already handed something over: what the time since then
    // and the input it came from decide.
    struct AfterCase {
        char const* name;
        Navigation earlier; // handed over
        // Time between the two navigations; with 0ms they happen at the same instant.
        std::chrono::milliseconds elapsed;
        Navigation later;
        // Whether the second URL reaches the system's handler. The hook's answer is Cancel either
        // way.
        bool later_handed;
    };

    void PrintTo(AfterCase const& c, std::ostream* out)
    {
        *out << c.name;
    }

    class NavigationHookAfterAHandOver : public ::testing::TestWithParam<AfterCase> { };

    // Runs two navigations through one hook and gate, with the clock moved in between.
    TEST_P(NavigationHookAfterAHandOver, HandsOverAtMostOneScriptedURLASecondAndOneRegisteredURLAnInput)
    {
        auto const& c = GetParam();
        StoppedClock clock;
        OpenerOnlyApp app(clock.gate());
        auto hook = hook_for(app);

        EXPECT_EQ(hook(c.earlier.request()), Cancel);
        ASSERT_EQ(app.fake_platform.opened, std::vector<std::string> { c.earlier.target });
        clock.advance(c.elapsed);
        EXPECT_EQ(hook(c.later.request()), Cancel);

        std::vector<std::string> expected { c.earlier.target };
        if (c.later_handed)
            expected.push_back(c.later.target);
        EXPECT_EQ(app.fake_platform.opened, expected);
    }

    // The first two rows fix the limit: at 999ms the second scripted URL is dropped, at exactly
    // 1000ms it is handed over. The allowance is for all scripted hand-overs together, not for
    // each address or scheme, so a mailto link is dropped as well. For registered programs the
    // input number decides and not the URL: the same "x-pavo-test:one" opens again once the number
    // goes from 4 to 5.
    INSTANTIATE_TEST_SUITE_P(Histories, NavigationHookAfterAHandOver,
        ::testing::Values(AfterCase { "scriptedWithinTheSecond", { "https://a.example/", Scripted }, 999ms,
                              { "https://b.example/", Scripted }, false },
            AfterCase { "scriptedASecondLater", { "https://a.example/", Scripted }, 1000ms,
                { "https://b.example/", Scripted }, true },
            AfterCase { "scriptedMailWithinTheSecond", { "https://a.example/", Scripted }, 10ms,
                { "mailto:a@pavo.ai", Scripted }, false },
            AfterCase { "sameURLScriptedAgain", { "https://a.example/", Scripted }, 0ms,
                { "https://a.example/", Scripted }, false },
            // Clicks are never limited, and use up nothing of the scripts' allowance.
            AfterCase { "clickedRightAfterScripted", { "https://a.example/", Scripted }, 0ms,
                { "https://b.example/", User, 1 }, true },
            AfterCase { "scriptedRightAfterClicked", { "https://a.example/", User, 1 }, 0ms,
                { "https://b.example/", Scripted }, true },
            AfterCase { "clickedRightAfterClicked", { "https://a.example/", User, 1 }, 0ms,
                { "https://b.example/", User, 1 }, true },
            // One input, one registered program: what the same input leads to
            // next (a timer it set, a redirect, another frame) opens nothing,
            // however late.
            AfterCase {
                "registeredSameInput", { "x-pavo-test:one", User, 4 }, 0ms, { "x-pavo-test:two", User, 4 }, false },
            AfterCase { "registeredSameInputMuchLater", { "x-pavo-test:one", User, 4 }, 60000ms,
                { "x-pavo-test:two", User, 4 }, false },
            AfterCase {
                "registeredNextInput", { "x-pavo-test:one", User, 4 }, 0ms, { "x-pavo-test:one", User, 5 }, true },
            // A web hand-over does not spend the input.
            AfterCase { "registeredAfterWebOfTheSameInput", { "https://a.example/", User, 4 }, 0ms,
                { "x-pavo-test:one", User, 4 }, true },
            AfterCase { "webAfterRegisteredOfTheSameInput", { "x-pavo-test:one", User, 4 }, 0ms,
                { "https://a.example/", User, 4 }, true },
            AfterCase { "scriptedWebAfterRegistered", { "x-pavo-test:one", User, 4 }, 0ms,
                { "https://a.example/", Scripted }, true }),
        [](auto const& test) { return std::string(test.param.name); });

    // URL number i comes at i × 50ms. Number 0 opens at 0ms, numbers 1 to 19 (up to 950ms) are
    // dropped, and number 20 opens at 1000ms. Numbers 21 to 29 end at 1450ms, inside the second
    // that number 20 began. If a dropped URL restarted the wait, only number 0 would open.
    TEST(NavigationHookFlood, ThirtyScriptedURLsInOneAndAHalfSecondsHandOverTwo)
    {
        StoppedClock clock;
        OpenerOnlyApp app(clock.gate());
        auto hook = hook_for(app);
        for (int i = 0; i < 30; ++i) {
            std::string const url = "https://flood.example/" + std::to_string(i);
            // The string stays alive for the whole loop body, so the pointer held by Navigation is
            // valid while request() parses it.
            EXPECT_EQ(hook(Navigation { url.c_str(), Scripted }.request()), Cancel);
            clock.advance(50ms);
        }
        // Those dropped within a second do not push its end back.
        EXPECT_EQ(app.fake_platform.opened,
            (std::vector<std::string> { "https://flood.example/0", "https://flood.example/20" }));
    }

    // The page's own requests to open a URL (the bridge's open_url) and the
    // navigations handed over draw on one allowance. A request counts as the
    // user's when the view's last input is recent, once per input.
    struct Step {
        // Measured from the start of the story and not from the previous step, so a step can be
        // changed without shifting those after it.
        std::chrono::milliseconds at; // since the story began
        enum { Navigate, Request } kind;
        char const* url;
        // Whether the URL is to reach the system's handler. For a request it is also whether the
        // call succeeds.
        bool opens;
        Gesture gesture = Gesture::None; // navigations only
        std::optional<std::chrono::milliseconds> input_at = std::nullopt; // requests: the view's last input
        std::uint64_t input = 0;
    };
    // The steps run in order against one hook and one service, so each depends on what the earlier
    // ones have used up.
    struct Story {
        char const* name;
        std::vector<Step> steps;
    };

    void PrintTo(Story const& story, std::ostream* out)
    {
        *out << story.name;
    }

    class OneAllowance : public ::testing::TestWithParam<Story> { };

    TEST_P(OneAllowance, RequestsAndNavigationsShareTheAllowanceAndAnInputOpensOneRequest)
    {
        // Built once, when the first story runs, and shared by the others. It also has to outlive
        // scope, which points into its permission table.
        static auto const context = config::build_shell_context();
        auto const* scope = context.permission_table.service_scope(runtime::opener::OpenerService::service_name);
        ASSERT_NE(scope, nullptr);
        StoppedClock clock;
        OpenerOnlyApp app(clock.gate());
        // The same service that the hook hands over to. Both paths therefore meet at one gate,
        // which is what these stories depend on.
        auto* opener = app.service_as<runtime::opener::OpenerService>();
        auto hook = hook_for(app);
        // A copy of the starting time, since the loop overwrites the clock. Step times and input
        // times are both added to it.
        auto const start = *clock.now;

        for (auto const& step : GetParam().steps) {
            SCOPED_TRACE(std::string(step.url) + " at " + std::to_string(step.at.count()) + "ms");
            *clock.now = start + step.at;
            // Cleared before each step, so the size checked at the end is that step's own result:
            // 1 or 0.
            app.fake_platform.opened.clear();
            if (step.kind == Step::Navigate) {
                EXPECT_EQ(hook(Navigation { step.url, step.gesture, step.input }.request()), Cancel);
            } else {
                // A missing last input describes a view that has had none, so such a request can
                // open only on the allowance shared with scripts.
                runtime::UserInputs inputs { .count = step.input, .last = std::nullopt };
                if (step.input_at)
                    inputs.last = start + *step.input_at;
                auto const opened = opener->open_url_for_page(scope, step.url, std::nullopt, inputs);
                EXPECT_EQ(opened.has_value(), step.opens);
                if (!opened) {
                    // The only refusal these stories accept. A URL turned down for another reason,
                    // such as its scope, would fail here instead of passing as a spent allowance.
                    EXPECT_EQ(opened.error().message, runtime::opener::OpenerService::too_many_without_gesture);
                }
            }
            EXPECT_EQ(app.fake_platform.opened.size(), step.opens ? 1u : 0u);
        }
    }

    constexpr auto Navigate = Step::Navigate;
    constexpr auto Request = Step::Request;

    // In the first story the request at 10ms uses input 1 and the one at 11ms uses the shared
    // allowance, so those at 12ms and 13ms have nothing left. In "aStaleInput" the navigation at
    // 5000ms takes the allowance and the input is 5001ms old at the request, so neither can open
    // it. In "eachNewInputOpensOneMore" the allowance is gone from the start: input 1 opens one
    // URL, its second request is refused, and input 2 opens another.
    INSTANTIATE_TEST_SUITE_P(Stories, OneAllowance,
        ::testing::Values(
            // Fifty calls in a loop after one click: the click's one, and one on the allowance.
            Story { "aLoopAfterAClick",
                { { 10ms, Request, "https://a.example/", true, Scripted, 0ms, 1 },
                    { 11ms, Request, "https://b.example/", true, Scripted, 0ms, 1 },
                    { 12ms, Request, "https://c.example/", false, Scripted, 0ms, 1 },
                    { 13ms, Request, "https://d.example/", false, Scripted, 0ms, 1 } } },
            Story { "aLoopWithNoInputEver",
                { { 0ms, Request, "https://a.example/", true }, { 999ms, Request, "https://b.example/", false },
                    { 1000ms, Request, "mailto:a@pavo.ai", true } } },
            Story { "aNavigationSpendsTheRequestsAllowance",
                { { 0ms, Navigate, "https://a.example/", true }, { 10ms, Request, "https://b.example/", false },
                    { 1010ms, Request, "https://b.example/", true } } },
            Story { "aRequestSpendsTheNavigationsAllowance",
                { { 0ms, Request, "https://a.example/", true }, { 500ms, Navigate, "https://b.example/", false },
                    // A click's navigation is never limited.
                    { 600ms, Navigate, "https://c.example/", true, User, std::nullopt, 3 } } },
            // An input more than the activation time ago leads to nothing.
            Story { "aStaleInput",
                { { 5000ms, Navigate, "https://a.example/", true },
                    { 5001ms, Request, "https://b.example/", false, Scripted, 0ms, 1 } } },
            Story { "eachNewInputOpensOneMore",
                { { 0ms, Navigate, "https://a.example/", true },
                    { 10ms, Request, "https://b.example/", true, Scripted, 5ms, 1 },
                    { 20ms, Request, "https://c.example/", false, Scripted, 5ms, 1 },
                    { 30ms, Request, "https://d.example/", true, Scripted, 25ms, 2 } } }),
        [](auto const& test) { return std::string(test.param.name); });

    // The fake platform notes the URL even when it refuses it, so the list shows that the attempt
    // was made. The failure must not turn into Proceed, which would load the outside page in the
    // window.
    TEST(NavigationHookFailure, AHandlerThatFailsStillCancelsTheNavigation)
    {
        OpenerOnlyApp app;
        app.fake_platform.handlers = test::Handlers::Refuse;
        auto hook = make_navigation_hook(app, "localhost", "");
        EXPECT_EQ(hook(Navigation { "https://example.com/", Scripted }.request()), Cancel);
        EXPECT_EQ(app.fake_platform.opened, std::vector<std::string> { "https://example.com/" });
    }

    // The strings are overwritten and then destroyed before the hook is called. A hook that kept
    // views of them would compare against changed or freed memory and would not recognise the
    // authentication host.
    TEST(NavigationHookFailure, KeepsItsOwnCopiesOfTheHosts)
    {
        OpenerOnlyApp app;
        runtime::NavigationHook hook;
        {
            std::string app_host = "localhost";
            std::string auth_host = "pavo-auth.supabase.co";
            hook = make_navigation_hook(app, app_host, auth_host);
            app_host.assign(40, 'x');
            auth_host.clear();
        }
        EXPECT_EQ(hook(Navigation { "https://pavo-auth.supabase.co/", Scripted }.request()), Proceed);
    }

    // What the window's context menu says of a link: where the hook would send a click on it.
    TEST(LinkPlaces, SaysWhereTheHookWouldSendALinkWithoutSendingIt)
    {
        using enum runtime::LinkPlace;
        struct Place {
            char const* target;
            runtime::LinkPlace place;
        };
        // The addresses are judged as if clicked. A blob or data link is Nowhere although the hook
        // would download it on a click, because no window, browser or other program receives it.
        // The product's own short links count as outside pages and go to the browser.
        Place const places[] = {
            { "http://localhost:3000/inbox", InWindow },
            { "https://pavo-auth.supabase.co/auth", InWindow },
            { "https://accounts.google.com/signin", InWindow },
            { "https://example.com/", Browser },
            { "https://go.pavo.ai/x", Browser },
            { "mailto:someone@example.com", OtherApplication },
            { "tel:+33123456789", OtherApplication },
            { "x-pavo-test://meeting/1", OtherApplication },
            { "file:///etc/passwd", Nowhere },
            { "javascript:alert(1)", Nowhere },
            { "blob:http://localhost:3000/1234", Nowhere },
            { "data:text/plain,hi", Nowhere },
        };
        // Made from the two hosts alone, without an app, so it is given no platform through which
        // to open a link.
        auto const link_places = make_link_places("localhost", "pavo-auth.supabase.co");
        for (auto const& [target, place] : places)
            EXPECT_EQ(link_places(web::Url::parse(target).value()), place) << target;
    }

} // namespace
} // namespace pavo::shell
