#include "links/link_policy.h"

#include <gtest/gtest.h>

namespace pavo::links {
namespace {

    constexpr OwnHosts production { "app.pavo.ai", "pavo-auth.supabase.co" };
    constexpr OwnHosts development { "localhost", "pavo-auth.supabase.co" };

    enum class Verdict { Stay, Outside };

    struct PolicyCase {
        std::string_view url;
        OwnHosts own_hosts;
        Verdict verdict;
    };

    void PrintTo(PolicyCase const& c, std::ostream* os)
    {
        *os << c.url;
    }

    class ShouldOpenOutside : public testing::TestWithParam<PolicyCase> { };

    TEST_P(ShouldOpenOutside, GivesTheExpectedVerdict)
    {
        auto const& c = GetParam();
        EXPECT_EQ(should_open_outside(c.url, c.own_hosts), c.verdict == Verdict::Outside);
        // The navigation hook hands over the URL it parsed: the verdict is the same.
        if (auto const parsed = web::Url::parse(c.url)) {
            EXPECT_EQ(should_open_outside(*parsed, c.own_hosts), c.verdict == Verdict::Outside);
        }
    }

    INSTANTIATE_TEST_SUITE_P(OwnHosts, ShouldOpenOutside,
        testing::Values(PolicyCase { "https://app.pavo.ai/", production, Verdict::Stay },
            PolicyCase { "https://APP.Pavo.AI/path?q=1#f", production, Verdict::Stay },
            PolicyCase { "HTTPS://app.pavo.ai", production, Verdict::Stay },
            PolicyCase { "https://app.pavo.ai:8443/", production, Verdict::Stay }, // any port of the host
            PolicyCase { "https://user:secret@app.pavo.ai/", production, Verdict::Stay },
            PolicyCase { "https://pavo-auth.supabase.co/auth/v1/callback", production, Verdict::Stay },
            PolicyCase { "https://other.supabase.co/", production, Verdict::Outside },
            // An own host wins over every table, even the short-link one.
            PolicyCase { "https://go.pavo.ai/x", OwnHosts { "go.pavo.ai", "" }, Verdict::Stay },
            // An own host given with upper case compares like the parsed host.
            PolicyCase { "https://app.pavo.ai/", OwnHosts { "APP.PAVO.AI", "" }, Verdict::Stay },
            // ... also where no table would keep the host, with both ends of the alphabet.
            PolicyCase { "https://za.example.com/", OwnHosts { "ZA.EXAMPLE.COM", "" }, Verdict::Stay },
            // Empty own hosts match nothing, and the rest of the rules still hold.
            PolicyCase { "https://app.pavo.ai/", OwnHosts { "", "" }, Verdict::Stay }, // under pavo.ai
            PolicyCase { "https://pavo-auth.supabase.co/", OwnHosts { "", "" }, Verdict::Outside },
            PolicyCase { "https://example.com/", OwnHosts { "", "" }, Verdict::Outside }));

    INSTANTIATE_TEST_SUITE_P(Tables, ShouldOpenOutside,
        testing::Values(PolicyCase { "https://go.pavo.ai/abc", production, Verdict::Outside },
            PolicyCase { "https://l.pavo.ai/", production, Verdict::Outside },
            PolicyCase { "https://GO.PAVO.AI/", production, Verdict::Outside },
            PolicyCase { "https://x.go.pavo.ai/", production, Verdict::Stay }, // only the exact short-link host
            PolicyCase { "http://localhost:3000/", production, Verdict::Stay },
            PolicyCase { "http://localhost:5173/x", production, Verdict::Stay },
            PolicyCase { "http://127.0.0.1:3000/", production, Verdict::Stay },
            PolicyCase { "http://[::1]:3000/", production, Verdict::Stay },
            PolicyCase { "http://[0:0:0:0:0:0:0:1]/", production, Verdict::Stay }, // serialized compressed
            PolicyCase { "http://0x7f.0.0.1/", production, Verdict::Stay }, // an IPv4 number form
            PolicyCase { "http://192.168.1.10:3000/", production, Verdict::Outside },
            PolicyCase { "http://localhost.example.com/", production, Verdict::Outside },
            PolicyCase { "https://pavo.ai/", production, Verdict::Stay },
            PolicyCase { "https://www.pavo.ai/pricing", production, Verdict::Stay },
            PolicyCase { "https://feature-x.pavo.pages.dev/", production, Verdict::Stay },
            PolicyCase { "https://pavo.pages.dev/", production, Verdict::Stay },
            PolicyCase { "https://other.pages.dev/", production, Verdict::Outside },
            PolicyCase { "https://checkout.stripe.com/c/pay", production, Verdict::Stay },
            PolicyCase { "https://js.stripe.com/v3/", production, Verdict::Stay },
            PolicyCase { "https://accounts.google.com/o/oauth2/auth", production, Verdict::Stay },
            PolicyCase { "https://google.com/", production, Verdict::Outside }, // the parent of the sign-in host
            PolicyCase { "https://mail.google.com/", production, Verdict::Outside },
            PolicyCase { "https://appleid.apple.com/auth/authorize", production, Verdict::Stay },
            PolicyCase { "https://www.apple.com/", production, Verdict::Outside },
            PolicyCase { "https://m.facebook.com/dialog/oauth", production, Verdict::Stay },
            PolicyCase { "https://www.instagram.com/", production, Verdict::Stay },
            // A domain entry with other letters glued to its front, or followed by more labels.
            PolicyCase { "https://evilpavo.ai/", production, Verdict::Outside },
            PolicyCase { "https://notstripe.com/", production, Verdict::Outside },
            PolicyCase { "https://stripe.com.evil.example/", production, Verdict::Outside },
            PolicyCase { "https://pavo.ai.evil.example/", production, Verdict::Outside },
            // The fully qualified form keeps its dot and so matches nothing.
            PolicyCase { "https://pavo.ai./", production, Verdict::Outside },
            PolicyCase { "https://stripe.com./", production, Verdict::Outside },
            PolicyCase { "https://app.pavo.ai./", production, Verdict::Outside },
            PolicyCase { "https://example.com/", production, Verdict::Outside }));

    INSTANTIATE_TEST_SUITE_P(NotWeb, ShouldOpenOutside,
        testing::Values(PolicyCase { "mailto:team@pavo.ai", production, Verdict::Outside },
            PolicyCase { "tel:+33123456789", production, Verdict::Outside },
            PolicyCase { "about:blank", production, Verdict::Outside },
            PolicyCase { "data:text/html,<p>hi</p>", production, Verdict::Outside },
            PolicyCase { "blob:https://app.pavo.ai/5f1b", production, Verdict::Outside },
            PolicyCase { "file:///etc/passwd", production, Verdict::Outside },
            PolicyCase { "file://localhost/etc/passwd", production, Verdict::Outside },
            PolicyCase { "ftp://pavo.ai/", production, Verdict::Outside },
            PolicyCase { "ws://localhost:3000/", production, Verdict::Outside },
            PolicyCase { "pavo://open", production, Verdict::Outside },
            PolicyCase { "javascript:alert(1)", production, Verdict::Outside },
            // Not an absolute URL at all.
            PolicyCase { "", production, Verdict::Outside }, PolicyCase { "/settings", production, Verdict::Outside },
            PolicyCase { "app.pavo.ai", production, Verdict::Outside },
            PolicyCase { "http://", production, Verdict::Outside },
            PolicyCase { "http://exa mple.com/", production, Verdict::Outside },
            PolicyCase { "http://localhost:99999/", production, Verdict::Outside }));

    INSTANTIATE_TEST_SUITE_P(Development, ShouldOpenOutside,
        testing::Values(PolicyCase { "http://localhost:3000/settings", development, Verdict::Stay },
            PolicyCase { "http://LOCALHOST:4000/", development, Verdict::Stay },
            PolicyCase { "https://app.pavo.ai/", development, Verdict::Stay },
            PolicyCase { "https://github.com/", development, Verdict::Outside }));

    struct DomainCase {
        std::string_view host;
        std::string_view domain;
        bool matches;
    };

    TEST(MatchesDomain, MatchesTheDomainAndItsSubdomainsOnly)
    {
        DomainCase const cases[] = {
            { "stripe.com", "stripe.com", true }, { "checkout.stripe.com", "stripe.com", true },
            { "a.b.stripe.com", "stripe.com", true }, { "xstripe.com", "stripe.com", false },
            { ".stripe.com", "stripe.com", true }, // a dot before the ending is all it takes
            { "stripe.com", "checkout.stripe.com", false }, { "tripe.com", "stripe.com", false },
            { "stripe.co", "stripe.com", false }, { "", "stripe.com", false }, { "", "", true },
            { "Stripe.com", "stripe.com", false }, // byte for byte: callers lower-case first
        };
        for (auto const& c : cases)
            EXPECT_EQ(matches_domain(c.host, c.domain), c.matches) << c.host << " / " << c.domain;
    }

} // namespace
} // namespace pavo::links
