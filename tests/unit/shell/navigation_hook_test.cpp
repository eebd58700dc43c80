#include "runtime/services/opener/opener_service.h"
#include "shell/navigation_hook.h"
#include "support/fake_app.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace pavo::shell {
namespace {

    // Only what the hook reaches: the "opener" service and, through it, the platform.
    struct OpenerOnlyApp : test::FakeApp {
        OpenerOnlyApp() { (void)add_service(std::make_unique<runtime::opener::OpenerService>()).setup(*this); }
    };

    struct Case {
        char const* name;
        char const* target;
        runtime::NavigationDecision decision;
        char const* opened; // what the system's handler receives; empty when nothing
    };

    void PrintTo(Case const& c, std::ostream* out)
    {
        *out << c.name;
    }

    class NavigationHook : public ::testing::TestWithParam<Case> { };

    TEST_P(NavigationHook, KeepsWhatThePolicyKeepsAndHandsTheRestOutNormalized)
    {
        auto const& c = GetParam();
        OpenerOnlyApp app;
        auto hook = make_navigation_hook(app, "localhost", "pavo-auth.supabase.co");

        EXPECT_EQ(hook(web::Url::parse(c.target).value()), c.decision);
        std::vector<std::string> expected;
        if (*c.opened)
            expected.push_back(c.opened);
        EXPECT_EQ(app.fake_platform.opened, expected);
    }

    using enum runtime::NavigationDecision;

    INSTANTIATE_TEST_SUITE_P(Targets, NavigationHook,
        ::testing::Values(Case { "appHostAnyPort", "http://localhost:5173/deep?x#y", Proceed, "" },
            Case { "authBackend", "https://pavo-auth.supabase.co/auth/v1/authorize", Proceed, "" },
            Case { "provider", "https://accounts.google.com/o/oauth2/v2/auth", Proceed, "" },
            Case { "loopbackFrame", "http://127.0.0.1:3000/frame.html", Proceed, "" },
            Case { "outsideNormalized", "HTTPS://Example.COM", Cancel, "https://example.com/" },
            Case { "shortLink", "https://go.pavo.ai/abc", Cancel, "https://go.pavo.ai/abc" },
            Case { "mail", "mailto:support@pavo.ai?subject=Hi", Cancel, "mailto:support@pavo.ai?subject=Hi" },
            Case { "aboutBlank", "about:blank", Cancel, "about:blank" },
            // Data only this page holds: saved as a download, never handed out.
            Case { "blob", "blob:http://localhost:3000/6f1c1d2e-0a0b-4c4d-8e8f-000000000000", Download, "" },
            Case { "blobOfAnOutsideOrigin", "blob:https://example.com/6f1c1d2e", Download, "" },
            Case { "data", "data:text/plain;base64,SGk=", Download, "" },
            Case { "dataUpperCase", "DATA:,hello", Download, "" }),
        [](auto const& test) { return std::string(test.param.name); });

    TEST(NavigationHookFailure, AHandlerThatFailsStillCancelsTheNavigation)
    {
        OpenerOnlyApp app;
        app.fake_platform.handlers = test::Handlers::Refuse;
        auto hook = make_navigation_hook(app, "localhost", "");
        EXPECT_EQ(hook(web::Url::parse("https://example.com/").value()), Cancel);
        EXPECT_EQ(app.fake_platform.opened, std::vector<std::string> { "https://example.com/" });
    }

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
        EXPECT_EQ(hook(web::Url::parse("https://pavo-auth.supabase.co/").value()), Proceed);
    }

} // namespace
} // namespace pavo::shell
