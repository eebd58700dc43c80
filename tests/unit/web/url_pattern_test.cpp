/*
 * Checks URL patterns from pattern text to match result, with tables of cases. One test looks only
 * at how a constructor string is cut into component texts, before anything is compiled. The others
 * compile a pattern, from a string or from a set of components, and either expect an error or run
 * the result against URLs. Those URLs go through the real URL parser first, so the cases also fix
 * how a pattern's canonical form has to line up with that of a parsed URL.
 */
#include "web/url_pattern.h"

#include <gtest/gtest.h>

namespace pavo::web {
namespace {

    // A URL that does not parse is recorded as a failure and also yields false. Without the
    // EXPECT, a typo in the URL of a case that expects no match would pass unnoticed. The && keeps
    // the empty result from being dereferenced.
    bool test(UrlPattern const& pattern, std::string_view url_text)
    {
        auto url = Url::parse(url_text);
        EXPECT_TRUE(url.has_value()) << url_text;
        return url && pattern.test(*url);
    }

    TEST(UrlPattern, ConstructorStringsSplitIntoComponents)
    {
        using url_pattern::Init;
        struct Case {
            std::string_view text;
            Init init;
        };
        Case const cases[] = {
            { "https://app.pavo.ai/*",
                { .protocol = "https", .hostname = "app.pavo.ai", .port = "", .pathname = "/*" } },
            { "https://*.pavo.pages.dev/*",
                { .protocol = "https", .hostname = "*.pavo.pages.dev", .port = "", .pathname = "/*" } },
            { "http://localhost:3000/*",
                { .protocol = "http", .hostname = "localhost", .port = "3000", .pathname = "/*" } },
            { "https://example.com", { .protocol = "https", .hostname = "example.com", .port = "" } },
            // ":p" would be a named group: the password separator must be escaped
            { "https://u:p@example.com/",
                { .protocol = "https", .username = "u:p", .hostname = "example.com", .port = "", .pathname = "/" } },
            { "https://u\\:p@example.com:8080/a?q=1#f",
                { .protocol = "https",
                    .username = "u",
                    .password = "p",
                    .hostname = "example.com",
                    .port = "8080",
                    .pathname = "/a",
                    .search = "q=1",
                    .hash = "f" } },
            // a query or fragment right after the host gets the special scheme's "/" path
            { "https://example.com?x",
                { .protocol = "https", .hostname = "example.com", .port = "", .pathname = "/", .search = "x" } },
            { "https://example.com#x",
                { .protocol = "https",
                    .hostname = "example.com",
                    .port = "",
                    .pathname = "/",
                    .search = "",
                    .hash = "x" } },
            { "http://[::1]:3000/", { .protocol = "http", .hostname = "[::1]", .port = "3000", .pathname = "/" } },
            { "http://[\\:\\:1]:3000/",
                { .protocol = "http", .hostname = "[\\:\\:1]", .port = "3000", .pathname = "/" } },
            // "?" after a name is its modifier, not the start of the query
            { "https://example.com/:id?",
                { .protocol = "https", .hostname = "example.com", .port = "", .pathname = "/:id?" } },
            { "mailto:*", { .protocol = "mailto", .hostname = "", .port = "", .pathname = "*" } },
            { "/books/*", { .pathname = "/books/*" } },
            { "{https://}?example.com", { .pathname = "{https://}?example.com" } },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.text);
            auto init = url_pattern::parse_constructor_string(c.text);
            ASSERT_TRUE(init.has_value()) << init.error();
            // Compared one by one so that a failure names the component that was cut wrongly.
            EXPECT_EQ(init->protocol, c.init.protocol);
            EXPECT_EQ(init->username, c.init.username);
            EXPECT_EQ(init->password, c.init.password);
            EXPECT_EQ(init->hostname, c.init.hostname);
            EXPECT_EQ(init->port, c.init.port);
            EXPECT_EQ(init->pathname, c.init.pathname);
            EXPECT_EQ(init->search, c.init.search);
            EXPECT_EQ(init->hash, c.init.hash);
        }
    }

    TEST(UrlPattern, TestsUrls)
    {
        struct Case {
            std::string_view pattern;
            std::string_view url;
            bool matches;
        };
        Case const cases[] = {
            // every component of the URL takes part
            { "https://app.pavo.ai/*", "https://app.pavo.ai/", true },
            { "https://app.pavo.ai/*", "https://app.pavo.ai/a/b?q=1#frag", true },
            { "https://app.pavo.ai/*", "http://app.pavo.ai/", false },
            { "https://app.pavo.ai/*", "https://app.pavo.ai:8443/", false },
            { "https://app.pavo.ai/*", "https://evil.app.pavo.ai/", false },
            { "https://app.pavo.ai/*", "https://app.pavo.ai.evil.com/", false },
            { "https://app.pavo.ai/*", "https://user:pw@app.pavo.ai/", true },
            // default ports: written or not, on either side
            { "https://app.pavo.ai/*", "https://app.pavo.ai:443/x", true },
            { "https://app.pavo.ai:443/*", "https://app.pavo.ai/x", true },
            { "http://example.com:80/*", "http://example.com/", true },
            { "http://example.com:443/*", "http://example.com:443/", true },
            { "http://example.com:443/*", "http://example.com/", false },
            { "http://localhost:3000/*", "http://localhost:3000/", true },
            { "http://localhost:3000/*", "http://localhost:3001/", false },
            { "http://localhost:3000/*", "http://localhost/", false },
            { "http://localhost:3000/*", "http://127.0.0.1:3000/", false },
            { "http://localhost:3000/*", "https://localhost:3000/", false },
            // hosts are canonicalised: case, IDNA, IPv4 forms
            { "https://APP.Pavo.AI/*", "https://app.pavo.ai/", true },
            { "https://münchen.example/*", "https://xn--mnchen-3ya.example/", true },
            { "https://xn--mnchen-3ya.example/*", "https://MÜNCHEN.example/", true },
            { "http://127.0.0.1/*", "http://0x7f.1/", true },
            // IPv6 colons are escaped, or they would start named groups
            { "http://[\\:\\:1]:3000/*", "http://[0:0:0:0:0:0:0:1]:3000/", true },
            { "http://[\\:\\:1]:3000/*", "http://[::2]:3000/", false },
            { "http://[\\:\\:A]/*", "http://[::a]/", true },
            // subdomain wildcards need a subdomain
            { "https://*.pavo.pages.dev/*", "https://feature-x.pavo.pages.dev/", true },
            { "https://*.pavo.pages.dev/*", "https://a.b.pavo.pages.dev/", true },
            { "https://*.pavo.pages.dev/*", "https://pavo.pages.dev/", false },
            { "https://*.pavo.pages.dev/*", "https://evilpavo.pages.dev/", false },
            // user info, paths and queries are percent-encoded like URLs
            { "https://us%20er@example.com/*", "https://us er@example.com/", true },
            { "https://example.com/a b/*", "https://example.com/a%20b/c", true },
            { "https://example.com/caf%C3%A9", "https://example.com/café", true },
            { "https://example.com/x?q=a b", "https://example.com/x?q=a%20b", true },
            { "https://example.com/x?q=a b", "https://example.com/x?q=a", false },
            // "?" after a wildcard is its modifier: this pattern is all path
            { "https://example.com/*?q", "https://example.com/xq?y", true },
            { "https://example.com/*?q", "https://example.com/x?q", false },
            { "https://example.com/*#top", "https://example.com/x#top", true },
            { "https://example.com/*#top", "https://example.com/x#bottom", false },
            // named segments stop at "/" in paths and at "." in hosts
            { "https://example.com/books/:id", "https://example.com/books/12", true },
            { "https://example.com/books/:id", "https://example.com/books/12/13", false },
            { "https://:sub.example.com/*", "https://a.example.com/", true },
            { "https://:sub.example.com/*", "https://a.b.example.com/", false },
            { "https://example.com/books/:id?", "https://example.com/books", true },
            // a pattern path without "*" is exact; dot segments are resolved
            { "https://example.com/a/../b", "https://example.com/b", true },
            { "https://example.com/b", "https://example.com/b/", false },
            // the protocol may be a pattern too
            { "http{s}?://example.com/*", "http://example.com/", true },
            { "http{s}?://example.com/*", "https://example.com/", true },
            { "http{s}?://example.com/*", "ftp://example.com/", false },
            { "*://example.com/*", "wss://example.com/x", true },
            // hosts of other schemes are opaque: their case is kept on both sides
            { "tps://a.ExamE/*", "tps://a.ExamE/x", true },
            { "tps://a.ExamE/*", "tps://a.exame/x", false },
            // non-special schemes have opaque paths
            { "mailto:*", "mailto:someone@example.com", true },
            { "mailto:*@example.com", "mailto:someone@example.com", true },
            { "mailto:*@example.com", "mailto:someone@example.org", false },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(c.pattern) + " ~ " + std::string(c.url));
            auto pattern = UrlPattern::compile(c.pattern);
            // Stops at the first pattern that does not compile, because the next line dereferences
            // the result.
            ASSERT_TRUE(pattern.has_value()) << pattern.error();
            EXPECT_EQ(test(*pattern, c.url), c.matches);
        }
    }

    TEST(UrlPattern, AbsentComponentsMatchAnything)
    {
        // Only the hostname is set, and no string is split, so nothing fills in a port or a path.
        // The second URL therefore matches in spite of its other scheme, user info, path, query
        // and fragment, while a different host is still refused.
        url_pattern::Init init;
        init.hostname = "example.com";
        auto pattern = UrlPattern::compile(init);
        ASSERT_TRUE(pattern.has_value()) << pattern.error();
        EXPECT_TRUE(test(*pattern, "https://example.com/"));
        EXPECT_TRUE(test(*pattern, "ftp://u:p@example.com:21/x?y#z"));
        EXPECT_FALSE(test(*pattern, "https://example.org/"));
    }

    TEST(UrlPattern, MalformedPatternsAreCompileErrors)
    {
        // These fail at different stages. The first three have no protocol to start from. Others
        // split well but have a component that cannot be canonicalised, such as port 99999, which
        // is above the 16-bit limit of 65535. "(\d+)" is valid to the pattern parser, which
        // returns a Regexp part for it, yet compiling refuses it. In "[::1]" the first colon is
        // followed by another colon instead of a name.
        std::string_view const malformed[] = {
            "", // relative: no protocol and no base URL
            "/books/*", //
            "app.pavo.ai/*", //
            "https://exa mple.com/*", // forbidden host code point
            "https://example.com:99999/*", // port out of range
            "http://[::1]:3000/*", // unescaped IPv6 colons: names without a name
            "ht tp://example.com/*", // not a scheme
            "https://[::1/*", // unclosed IPv6 bracket
            "https://[::g]/*", //
            "https://example.com/(\\d+)", // regular expression groups are refused
            "https://example.com/:id(\\d+)", //
            "https://example.com/(", // unbalanced group
            "https://example.com/:", // missing name
            "https://example.com/{a", // unclosed "{"
            "https://example.com/:a/:a", // duplicate name
            "https://example.com/\\", // trailing escape
            "https://example.com/\xff", // invalid UTF-8
            "https://xn--a.\xC3\xB1/*", // IDNA error
        };
        for (auto text : malformed) {
            SCOPED_TRACE(text);
            auto pattern = UrlPattern::compile(text);
            // An accepted pattern ends the test here, since error() may only be read when there is
            // no value.
            ASSERT_FALSE(pattern.has_value());
            EXPECT_FALSE(pattern.error().empty());
        }
    }

} // namespace
} // namespace pavo::web
