/*
 * Evaluates the shell's injected page scripts, the back pill and the new-tab rewrite, as real
 * JavaScript in JavaScriptCore, against a fake DOM in place of a browser. A test shapes the page
 * through the script-side world object, evaluates the script, then reads the effects back as text
 * from record, window.location and the pill helpers. Location, ready state and shadow root support
 * are set before the pill script runs, because it acts on them while mounting; the history length
 * may change later, since the click handler reads it at click time. State lives in one context per
 * Page, so tests do not affect each other.
 */
#include "shell/page_scripts.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <ostream>
#include <string>

namespace pavo::shell {
// Declared outside the unnamed namespace on purpose: inside it, the name would mean a separate
// variable with internal linkage, and the link would fail.
extern std::string_view const fake_dom;

namespace {

    // Runs scripts in a fresh JavaScriptCore context holding the fake DOM and
    // returns the last one's value as text, or "exception: ..." when one was thrown.
    class Page {
    public:
        Page()
            : m_context(jsc_context_new())
        {
            // The view is copied into a string because run() needs a std::string, whose c_str() is
            // null-terminated.
            run(std::string(fake_dom));
        }
        ~Page() { g_object_unref(m_context); }
        // A copy would hold the same raw context pointer, and both destructors would release the
        // one reference.
        Page(Page const&) = delete;
        Page& operator=(Page const&) = delete;

        // Globals outlive a call, so a var declared in one run can be used in the next. Results
        // are compared as text: a length of 0 comes back as "0", and a script whose last value is
        // undefined gives "undefined".
        std::string run(std::string const& code)
        {
            JSCValue* value = jsc_context_evaluate(m_context, code.c_str(), static_cast<gssize>(code.size()));
            std::string text;
            // Checked before the value, so that a throw is not reported as an ordinary result.
            if (JSCException* exception = jsc_context_get_exception(m_context)) {
                text = std::string("exception: ") + jsc_exception_get_message(exception);
                // The message is copied into text first, as the exception belongs to the context.
                // Without the clearing, a later successful run would still report this exception.
                jsc_context_clear_exception(m_context);
            } else if (value) {
                // The conversion returns an allocated string, or null if it fails, which becomes
                // empty text here; g_free accepts null.
                char* raw = jsc_value_to_string(value);
                text = raw ? raw : "";
                g_free(raw);
            }
            if (value)
                g_object_unref(value);
            return text;
        }

    private:
        JSCContext* m_context;
    };

    constexpr char const* app_url = "http://localhost:3000";

    TEST(BackPill, NeverShowsOnTheApplicationHostWhateverThePort)
    {
        Page page;
        // The hostname has no port while the host does, so the pill stays away only if the script
        // compares "localhost" with the hostname.
        page.run(R"(world.hostname = "localhost"; world.host = "localhost:3000"; world.pathname = "/settings";)");
        page.run(back_pill_script("localhost", app_url));
        EXPECT_EQ(page.run("pillHosts().length"), "0");
    }

    struct LabelCase {
        // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
        // letters, digits and underscores.
        char const* name;
        char const* host;
        std::string pathname;
        std::string label;
    };

    // GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
    // LabelCase. Without it, a failure would print the struct's raw bytes.
    void PrintTo(LabelCase const& c, std::ostream* out)
    {
        *out << c.name;
    }

    class BackPillLabel : public ::testing::TestWithParam<LabelCase> { };

    TEST_P(BackPillLabel, ShowsHostWithPortAndThePathCutAtFortyCharacters)
    {
        auto const& c = GetParam();
        Page page;
        // The values are spliced into single-quoted JavaScript strings, so a case must not contain
        // a quote or a backslash. The hostname stays without a port, which means the expected
        // ":8443" can only come from world.host.
        page.run(std::string("world.hostname = 'checkout.stripe.com'; world.host = '") + c.host
            + "'; world.pathname = '" + c.pathname + "';");
        page.run(back_pill_script("localhost", app_url));
        // Fatal on purpose: with no pill there are no parts to read a label from.
        ASSERT_EQ(page.run("pillHosts().length"), "1");
        EXPECT_EQ(page.run("pillParts().label.textContent"), c.label);
    }

    // The slash counts: 1 + 39 characters make 40, the longest path shown whole, and 1 + 40 make
    // 41, the shortest one that is cut.
    std::string const path40 = "/" + std::string(39, 'a');
    std::string const path41 = "/" + std::string(40, 'a');

    // The limit applies to the path alone, not to the host. For is41 the result keeps the slash
    // and 38 letters, 39 characters, and the ellipsis brings it back to 40.
    INSTANTIATE_TEST_SUITE_P(Paths, BackPillLabel,
        ::testing::Values(LabelCase { "root", "checkout.stripe.com", "/", "checkout.stripe.com/" },
            LabelCase { "port", "checkout.stripe.com:8443", "/pay", "checkout.stripe.com:8443/pay" },
            LabelCase { "exactly40", "checkout.stripe.com", path40, "checkout.stripe.com" + path40 },
            LabelCase { "is41", "checkout.stripe.com", path41, "checkout.stripe.com/" + std::string(38, 'a') + "…" }),
        [](auto const& test) { return std::string(test.param.name); });

    TEST(BackPill, BuildsTheExactPillInAClosedShadowRootOnTheRootElement)
    {
        Page page;
        page.run(back_pill_script("localhost", app_url));
        // The list is joined, so a second shadow root would show up as "closed,closed" and fail.
        EXPECT_EQ(page.run("record.shadowModes.join()"), "closed");
        EXPECT_EQ(page.run("pillParts().host.parent === documentElement"), "true");
        EXPECT_EQ(page.run("pillParts().host.style.cssText"),
            "all:initial;position:fixed;left:12px;bottom:12px;z-index:2147483647");
        EXPECT_EQ(page.run("pillParts().wrapper.style.cssText"),
            "display:flex;align-items:center;gap:8px;padding:6px 10px 6px 8px;border-radius:999px;"
            "background:rgba(23,23,23,.92);color:#fff;font:500 12px/1.2 -apple-system,BlinkMacSystemFont,Segoe UI,"
            "sans-serif;box-shadow:0 2px 10px rgba(0,0,0,.25)");
        EXPECT_EQ(page.run("pillParts().button.tagName + ' ' + pillParts().button.type"), "BUTTON button");
        EXPECT_EQ(page.run("pillParts().button.textContent"), "← Retour");
        EXPECT_EQ(page.run("pillParts().button.style.cssText"),
            "all:unset;cursor:pointer;padding:2px 8px;border-radius:999px;background:rgba(255,255,255,.14);color:#fff;"
            "font:inherit");
        EXPECT_EQ(page.run("pillParts().label.tagName + ' ' + pillParts().label.style.cssText"),
            "SPAN opacity:.7;font:inherit");
    }

    TEST(BackPill, WithoutShadowRootsThePillSitsInItsHostElement)
    {
        Page page;
        page.run("world.shadowRoots = false;");
        page.run(back_pill_script("localhost", app_url));
        EXPECT_EQ(page.run("pillParts().host.children[0] === pillParts().wrapper"), "true");
        EXPECT_EQ(page.run("pillParts().label.textContent"), "provider.example/");
    }

    TEST(BackPill, MountsOnceAtDomContentLoadedWhileTheDocumentLoads)
    {
        Page page;
        page.run("world.readyState = 'loading';");
        page.run(back_pill_script("localhost", app_url));
        EXPECT_EQ(page.run("pillHosts().length"), "0");
        // Joining the whole list also proves that the script registered no other listener while it
        // waited.
        EXPECT_EQ(page.run("record.listeners.map(l => l.type + ' once:' + l.options.once).join()"),
            "DOMContentLoaded once:true");
        page.run("fire(record.listeners, 'DOMContentLoaded', {})");
        EXPECT_EQ(page.run("pillHosts().length"), "1");
    }

    TEST(BackPill, APageThatAlreadyHasTheIdGetsNoSecondPill)
    {
        Page page;
        page.run(
            "var own = document.createElement('div'); own.id = 'pavo-back-host'; documentElement.appendChild(own);");
        page.run(back_pill_script("localhost", app_url));
        EXPECT_EQ(page.run("pillHosts().length"), "1");
        // An identity check, since a count of one would also hold if the script had replaced the
        // page's element.
        EXPECT_EQ(page.run("pillHosts()[0] === own"), "true");
    }

    TEST(BackPill, RetourGoesBackOrLoadsTheApplicationUrlWhenHistoryHasOneEntry)
    {
        Page page;
        // The spaces around the URL are part of the test: they must reach location.href untrimmed.
        page.run(back_pill_script("localhost", "  http://localhost:3000/app/ "));
        page.run("world.historyLength = 3; pillParts().button.listeners.click[0].handler({});");
        // JSON.stringify makes the empty href visible as a pair of quotes, which shows that going
        // back did not also load a URL.
        EXPECT_EQ(page.run("record.backs + ' ' + JSON.stringify(window.location.href)"), "1 \"\"");
        page.run("world.historyLength = 1; pillParts().button.listeners.click[0].handler({});");
        // The back count stays at 1 from the first click. Three spaces follow it: the separator
        // and the two that lead the configured text.
        EXPECT_EQ(page.run("record.backs + ' ' + window.location.href"), "1   http://localhost:3000/app/ ");
    }

    struct UrlTextCase {
        char const* name;
        std::string text;
        std::string loaded;
    };

    void PrintTo(UrlTextCase const& c, std::ostream* out)
    {
        *out << c.name;
    }

    class BackPillAppUrl : public ::testing::TestWithParam<UrlTextCase> { };

    // The configured text reaches the page unchanged however it is written; text
    // that no literal can carry becomes the empty string and the script still runs.
    TEST_P(BackPillAppUrl, IsInsertedAsAJsonLiteralTheScriptCanCarry)
    {
        auto const& c = GetParam();
        Page page;
        page.run(back_pill_script("localhost", c.text));
        ASSERT_EQ(page.run("pillHosts().length"), "1");
        page.run("pillParts().button.listeners.click[0].handler({});");
        EXPECT_EQ(page.run("window.location.href"), c.loaded);
    }

    // Each text could break a string literal built by plain quoting. U+2028 and U+2029 are legal
    // in JSON but ended a line inside JavaScript strings before ES2019. The byte 0xFF never occurs
    // in UTF-8, so that text has no valid literal.
    INSTANTIATE_TEST_SUITE_P(Texts, BackPillAppUrl,
        ::testing::Values(UrlTextCase { "quote", "http://localhost:3000/?q=\"x\"", "http://localhost:3000/?q=\"x\"" },
            UrlTextCase { "backslash", "http://localhost:3000/a\\b", "http://localhost:3000/a\\b" },
            UrlTextCase { "controls", "http://h/\n\t\x01", "http://h/\n\t\x01" },
            UrlTextCase { "lineSeparator", "http://h/\u2028\u2029", "http://h/\u2028\u2029" },
            UrlTextCase { "scriptClose", "http://h/</script>", "http://h/</script>" },
            UrlTextCase { "nonAscii", "http://café.example/é", "http://café.example/é" },
            UrlTextCase { "invalidUtf8", "http://h/\xff", "" }),
        [](auto const& test) { return std::string(test.param.name); });

    // The byte 0xC3 opens a two-byte UTF-8 sequence that is never completed. The expected
    // "undefined" shows that the script parsed and ran through, as a syntax error would come back
    // as "exception: ...".
    TEST(BackPill, AnApplicationHostThatCannotBeEncodedLeavesAValidScript)
    {
        Page page;
        page.run("world.hostname = '';");
        // The empty literal stands in; an empty hostname then equals it.
        EXPECT_EQ(page.run(back_pill_script("\xc3", app_url)), "undefined");
        EXPECT_EQ(page.run("pillHosts().length"), "0");
    }

    // The rewrite script's one listener, fed click events the way a browser would.
    class NewTabRewrite : public ::testing::Test {
    protected:
        void SetUp() override
        {
            // Installs the listener before the helpers exist. A fatal failure in SetUp makes
            // GoogleTest skip the test body.
            ASSERT_EQ(page.run(std::string(new_tab_rewrite_script())), "undefined");
            // click() returns the prevented flag, a space and the current href, so an ignored
            // click gives "false " with a trailing space. inside() builds a target whose closest()
            // gives a fixed answer and remembers the selector it was asked for.
            page.run(R"(
            var link = { href: "https://checkout.stripe.com/pay" };
            function click(target) {
              var event = { target: target, prevented: false, preventDefault: function () { this.prevented = true; } };
              fire(record.listeners, "click", event);
              return event.prevented + " " + window.location.href;
            }
            function inside(selectorResult) {
              return { closest: function (selector) { this.asked = selector; return selectorResult; } };
            }
        )");
        }
        Page page;
    };

    TEST_F(NewTabRewrite, IsOneCaptureListenerOnTheDocument)
    {
        // The third part is the bare boolean passed as options, which addEventListener takes to
        // mean capture.
        EXPECT_EQ(page.run("record.listeners.map(l => l.target + ' ' + l.type + ' ' + l.options).join()"),
            "document click true");
    }

    TEST_F(NewTabRewrite, ClaimsClicksOnOrInsideNewTabLinks)
    {
        EXPECT_EQ(page.run("var image = inside(link); click(image)"), "true https://checkout.stripe.com/pay");
        // The fake closest() answers the same for any selector, so the selector itself has to be
        // checked here.
        EXPECT_EQ(page.run("image.asked"), "a[target=\"_blank\"][href]");
    }

    TEST_F(NewTabRewrite, LeavesOtherClicksAlone)
    {
        // Three ways to find no link: closest() matches nothing, the target has no closest() at
        // all, and there is no target.
        EXPECT_EQ(page.run("click(inside(null))"), "false ");
        EXPECT_EQ(page.run("click({})"), "false ");
        EXPECT_EQ(page.run("click(null)"), "false ");
    }

} // namespace
} // namespace pavo::shell
