/*
 * Checks how the configured address text becomes the application's address: trimmed, replaced by a
 * default when nothing is left, parsed, and reduced to the host names. The tests follow that path
 * from trimming to the final step, which aborts the process on a bad URL where resolve_app_address
 * returns the parser's error. The tables keep the text as written apart from the normalised URL,
 * because both are part of the result.
 */
#include "shell/app_address.h"

#include <gtest/gtest.h>

#include <csignal>

namespace pavo::shell {
namespace {

    TEST(TrimUnicodeWhitespace, StripsEveryWhiteSpaceCodePointAtBothEndsOnly)
    {
        struct Case {
            std::string_view text;
            std::string_view trimmed;
        };
        // The third row puts multi-byte white space on both sides, so trimming has to step by
        // whole UTF-8 sequences. The lone byte C2 matters because it begins the encodings of
        // U+0085 (C2 85) and U+00A0 (C2 A0), yet is neither by itself.
        Case const cases[] = {
            { "  http://localhost:3000  ", "http://localhost:3000" }, { "\t\n\v\f\r http://a/ \r\n", "http://a/" },
            { "\u0085\u00A0\u1680http://a/\u2000\u200A\u2028\u2029\u202F\u205F\u3000", "http://a/" },
            { "http://a/ b", "http://a/ b" }, // inner white space stays
            { "\u200Bhttp://a/", "\u200Bhttp://a/" }, // zero-width space is not White_Space
            { "\u00A0\u00A0", "" }, { "", "" }, { "\xc2", "\xc2" }, // a cut sequence is not white space
        };
        for (auto const& c : cases)
            EXPECT_EQ(trim_unicode_whitespace(c.text), c.trimmed) << testing::PrintToString(c.text);
    }

    // Emptiness is judged after trimming: a tab, a space and U+3000 leave nothing, so they give
    // the default just as "" does.
    TEST(ApplicationUrlText, FallsBackToTheProductionOrigin)
    {
        EXPECT_EQ(application_url_text(""), "https://app.pavo.ai");
        EXPECT_EQ(application_url_text(" \t\u3000 "), "https://app.pavo.ai");
        EXPECT_EQ(application_url_text("  http://localhost:3000  "), "http://localhost:3000");
    }

    struct AddressCase {
        std::string_view configured;
        std::string_view text;
        std::string_view href;
        std::string_view app_host;
    };

    TEST(ResolveAppAddress, KeepsTheTextAndDerivesTheHosts)
    {
        // A URL without a host, such as the mailto row, is still accepted and gives an empty
        // app_host. An IPv6 host keeps its brackets, and port, user name and password are left out
        // of the host.
        AddressCase const cases[] = {
            { "", "https://app.pavo.ai", "https://app.pavo.ai/", "app.pavo.ai" },
            { "  http://localhost:3000  ", "http://localhost:3000", "http://localhost:3000/", "localhost" },
            { "https://App.Pavo.AI/Start", "https://App.Pavo.AI/Start", "https://app.pavo.ai/Start", "app.pavo.ai" },
            { "http://[::1]:3000", "http://[::1]:3000", "http://[::1]:3000/", "[::1]" },
            { "http://user:pw@localhost:3000/", "http://user:pw@localhost:3000/", "http://user:pw@localhost:3000/",
                "localhost" },
            { "mailto:team@pavo.ai", "mailto:team@pavo.ai", "mailto:team@pavo.ai", "" },
            { "http:localhost:3000", "http:localhost:3000", "http://localhost:3000/", "localhost" },
            { "https://bücher.example/", "https://bücher.example/", "https://xn--bcher-kva.example/",
                "xn--bcher-kva.example" },
        };
        for (auto const& c : cases) {
            auto const address = resolve_app_address(c.configured);
            // ASSERT, because the lines below dereference the result, which is valid only when it
            // holds an address.
            ASSERT_TRUE(address.has_value()) << c.configured;
            EXPECT_EQ(address->text, c.text);
            EXPECT_EQ(address->url.href(), c.href);
            EXPECT_EQ(address->app_host, c.app_host);
            // The same in each row: the authentication host does not depend on the configured
            // address.
            EXPECT_EQ(address->auth_host, "pavo-auth.supabase.co");
        }
    }

    TEST(ResolveAppAddress, NamesTheParserFailure)
    {
        struct Case {
            std::string_view configured;
            web::UrlError error;
        };
        // Each row breaks one rule: no scheme, a port above 65535, an unclosed bracket, an IPv4
        // part above 255, a space in the host, and no host at all.
        Case const cases[] = {
            { "app.pavo.ai", web::UrlError::RelativeUrlWithoutBase },
            { "http://localhost:99999", web::UrlError::InvalidPort },
            { "http://[::1", web::UrlError::InvalidIpv6Address },
            { "http://1.2.3.256/", web::UrlError::InvalidIpv4Address },
            { "http://exa mple/", web::UrlError::InvalidDomainCharacter },
            { "http://", web::UrlError::EmptyHost },
        };
        for (auto const& c : cases) {
            auto const address = resolve_app_address(c.configured);
            ASSERT_FALSE(address.has_value()) << c.configured;
            EXPECT_EQ(address.error(), c.error) << c.configured;
        }
    }

    // Text that does not parse and a URL that has no host give the same empty answer, so a caller
    // cannot tell them apart by it.
    TEST(HostOf, IsEmptyWhenTheTextHasNoHost)
    {
        EXPECT_EQ(host_of("https://pavo-auth.supabase.co"), "pavo-auth.supabase.co");
        EXPECT_EQ(host_of("not a url"), "");
        EXPECT_EQ(host_of("mailto:x@y"), "");
    }

    TEST(SettleAppAddressDeathTest, AbortsWithTheFrenchMessageOnABadUrl)
    {
        // In this style the child runs the test binary afresh instead of continuing from a bare
        // fork, which is more reliable if the process already has other threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The anchors make this the child's entire standard error, line end included. The second
        // check below leaves them out and looks only for the message.
        EXPECT_EXIT(settle_app_address("app.pavo.ai"), testing::KilledBySignal(SIGABRT),
            "^PAVO_APP_URL doit être une URL absolue: RelativeUrlWithoutBase\n$");
        EXPECT_EXIT(settle_app_address("http://localhost:70000"), testing::KilledBySignal(SIGABRT),
            "PAVO_APP_URL doit être une URL absolue: InvalidPort");
    }

} // namespace
} // namespace pavo::shell
