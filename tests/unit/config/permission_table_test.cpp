/*
 * Puts single calls to the permission table: given a command, a window label, a web view label and
 * a page, check_command returns the matching grants or nothing. The first three tests share one
 * table built by build_shell_context and cover which callers are let in, which grant is picked for
 * them, and which label counts. The last builds its own small table, because it needs a deny
 * entry.
 */
#include "config/build_shell_context.h"

#include <gtest/gtest.h>

namespace pavo::config {
namespace {

    // One context serves the whole suite. The accessor hands the table out as const, so a test
    // cannot alter what the next one sees.
    class PermissionTableTest : public testing::Test {
    protected:
        static void SetUpTestSuite() { s_context = new ShellContext(build_shell_context()); }
        static void TearDownTestSuite() { delete s_context; }
        static PermissionTable const& table() { return s_context->permission_table; }

        static inline ShellContext* s_context = nullptr;
    };

    // Not a URL but a marker: in the case list it asks for a LocalPage in place of a parsed
    // address, and in the selection test it stands for a grant without a remote origin.
    constexpr std::string_view local = "(local)";

    enum class Verdict { Granted, Refused };

    TEST_F(PermissionTableTest, GrantsOnlyOwnOriginsInTheMainWindow)
    {
        using enum Verdict;
        struct Case {
            std::string_view command;
            std::string_view window;
            std::string_view page; // a URL, or `local`
            Verdict verdict;
        };
        Case const cases[] = {
            // the production origin, on any path, query or fragment
            { "plugin:notification|notify", "main", "https://app.pavo.ai/", Granted },
            { "plugin:notification|notify", "main", "https://app.pavo.ai/projects/42?tab=1#top", Granted },
            { "plugin:window|title", "main", "https://APP.pavo.ai:443/x", Granted },
            { "plugin:app|version", "main", "https://app.pavo.ai/", Granted },
            { "plugin:opener|open_url", "main", "https://app.pavo.ai/", Granted },
            { "plugin:notification|notify", "main", "http://app.pavo.ai/", Refused },
            { "plugin:notification|notify", "main", "https://app.pavo.ai:8443/", Refused },
            // ... but only in the window labelled "main"
            { "plugin:notification|notify", "settings", "https://app.pavo.ai/", Refused },
            { "plugin:notification|notify", "Main", "https://app.pavo.ai/", Refused },
            { "plugin:notification|notify", "main2", "https://app.pavo.ai/", Refused },
            { "plugin:notification|notify", "", "https://app.pavo.ai/", Refused },
            // the development server: localhost, port 3000, plain http
            { "plugin:event|listen", "main", "http://localhost:3000/", Granted },
            { "plugin:event|listen", "main", "http://localhost:3000/dev?x#y", Granted },
            { "plugin:event|listen", "main", "http://localhost:3001/", Refused },
            { "plugin:event|listen", "main", "http://localhost/", Refused },
            { "plugin:event|listen", "main", "http://127.0.0.1:3000/", Refused },
            { "plugin:event|listen", "main", "https://localhost:3000/", Refused },
            // preview deployments: any subdomain, not the domain itself
            { "plugin:path|join", "main", "https://feature-x.pavo.pages.dev/", Granted },
            { "plugin:path|join", "main", "https://a.b.pavo.pages.dev/p", Granted },
            { "plugin:path|join", "main", "https://pavo.pages.dev/", Refused },
            { "plugin:path|join", "main", "http://feature-x.pavo.pages.dev/", Refused },
            // the web domain itself, not its other subdomains
            { "plugin:menu|new", "main", "https://pavo.ai/", Granted },
            { "plugin:menu|new", "main", "https://go.pavo.ai/abc", Refused },
            { "plugin:menu|new", "main", "https://l.pavo.ai/abc", Refused },
            { "plugin:menu|new", "main", "https://www.pavo.ai/", Refused },
            // pages the link policy lets load but that are not the application's
            { "plugin:notification|notify", "main", "https://accounts.google.com/signin", Refused },
            { "plugin:app|name", "main", "https://checkout.stripe.com/pay", Refused },
            { "plugin:event|emit", "main", "https://pavo-auth.supabase.co/auth", Refused },
            { "plugin:event|emit", "main", "https://app.pavo.ai.evil.com/", Refused },
            // commands the capability leaves out, from every origin
            { "plugin:window|set_title", "main", "https://app.pavo.ai/", Refused },
            { "plugin:window|close", "main", "https://app.pavo.ai/", Refused },
            { "plugin:window|close", "main", local, Refused },
            { "plugin:opener|open_path", "main", "https://app.pavo.ai/", Refused },
            { "plugin:app|default_window_icon", "main", "https://app.pavo.ai/", Refused },
            { "plugin:webview|create_webview_window", "main", "https://app.pavo.ai/", Refused },
            { "plugin:window-state|save_window_state", "main", "https://app.pavo.ai/", Refused },
            { "plugin:window-state|restore_state", "main", "http://localhost:3000/", Refused },
            { "plugin:window-state|filename", "main", local, Refused },
            { "plugin:window|internal_toggle_maximize", "main", "https://app.pavo.ai/", Granted },
            // keys no service defines
            { "plugin:notification|notfy", "main", "https://app.pavo.ai/", Refused },
            { "plugin:notification|notify ", "main", "https://app.pavo.ai/", Refused },
            { "plugin:Notification|notify", "main", "https://app.pavo.ai/", Refused },
            { "notification|notify", "main", "https://app.pavo.ai/", Refused },
            { "", "main", "https://app.pavo.ai/", Refused },
            // the built-in page holds the production origin's grants
            { "plugin:notification|notify", "main", local, Granted },
            { "plugin:window|title", "main", local, Granted },
            { "plugin:window|title", "other", local, Refused },
        };
        for (auto const& c : cases) {
            // Many cases share a command or a page, so a failure is only traceable with all three
            // parts in its message.
            SCOPED_TRACE(std::string(c.command) + " in " + std::string(c.window) + " from " + std::string(c.page));
            std::optional<SelectedGrants> grants;
            if (c.page == local) {
                // The web view label is left empty, so a grant can come from the window label
                // alone.
                grants = table().check_command(c.command, c.window, "", LocalPage {});
            } else {
                auto url = web::Url::parse(c.page);
                // A mistyped URL must stop the test here; otherwise it could pass for a refusal.
                ASSERT_TRUE(url.has_value());
                grants = table().check_command(c.command, c.window, "", RemotePage { *url });
            }
            EXPECT_EQ(grants.has_value() ? Granted : Refused, c.verdict);
            // A refusal is the empty optional, never an empty list, so callers may use the first
            // grant once they have a value.
            if (grants) {
                EXPECT_FALSE(grants->empty());
            }
        }
    }

    // The command has five grants, but a caller gets back only those that fit its page: the
    // production page selects one remote grant, the built-in page the local one.
    TEST_F(PermissionTableTest, SelectsTheGrantsThatMatchTheCaller)
    {
        auto source = [](CommandGrant const* grant) -> std::string {
            if (auto const* remote = std::get_if<RemoteOrigin>(&grant->context))
                return remote->source;
            return std::string(local);
        };
        auto url = web::Url::parse("https://app.pavo.ai/home");
        auto remote = table().check_command("plugin:app|name", "main", "", RemotePage { *url });
        ASSERT_TRUE(remote.has_value());
        // The size must be fatal on failure, since front() on an empty list is undefined. It also
        // shows that the pattern for pavo.ai does not cover app.pavo.ai.
        ASSERT_EQ(remote->size(), 1u);
        EXPECT_EQ(source(remote->front()), "https://app.pavo.ai/*");

        auto built_in = table().check_command("plugin:app|name", "main", "", LocalPage {});
        ASSERT_TRUE(built_in.has_value());
        ASSERT_EQ(built_in->size(), 1u);
        EXPECT_EQ(source(built_in->front()), local);
        EXPECT_FALSE(built_in->front()->scope.has_value());
    }

    TEST_F(PermissionTableTest, WebviewLabelsAloneGrantNothing)
    {
        // The capability names windows only, so a web view called "main" inside
        // another window is not enough.
        auto url = web::Url::parse("https://app.pavo.ai/");
        // The two calls swap the roles: "main" as the web view label is refused, while as the
        // window label it is enough, whatever the web view is called.
        EXPECT_FALSE(table().check_command("plugin:app|name", "other", "main", RemotePage { *url }).has_value());
        EXPECT_TRUE(table().check_command("plugin:app|name", "main", "anything", RemotePage { *url }).has_value());
    }

    // Both kinds of page are allowed, and the deny entry names the local one. A denial must
    // therefore beat a matching grant, but only for callers it matches itself: the same key stays
    // open to the remote page.
    TEST(PermissionTableShape, DeniedMapsAreConsultedFirst)
    {
        // A small table whose deny entry covers the local page only.
        auto main = web::Glob::compile("main");
        // Compiling can fail, so the results are checked before they are dereferenced into the
        // table.
        auto pattern = web::UrlPattern::compile("https://example.com/*");
        ASSERT_TRUE(main && pattern);
        PermissionTable table;
        table.allowed["plugin:x|y"].push_back({ LocalOrigin {}, { *main }, {}, std::nullopt });
        // The remote origin keeps the pattern's text beside its compiled form; the other tests
        // identify a grant by that text.
        table.allowed["plugin:x|y"].push_back(
            { RemoteOrigin { *pattern, "https://example.com/*" }, { *main }, {}, std::nullopt });
        table.denied["plugin:x|y"].push_back({ LocalOrigin {}, { *main }, {}, std::nullopt });

        auto url = web::Url::parse("https://example.com/");
        // An allow entry for this very page and window exists, so the refusal can only come from
        // the denied map.
        EXPECT_FALSE(table.check_command("plugin:x|y", "main", "", LocalPage {}).has_value());
        EXPECT_TRUE(table.check_command("plugin:x|y", "main", "", RemotePage { *url }).has_value());
    }

} // namespace
} // namespace pavo::config
