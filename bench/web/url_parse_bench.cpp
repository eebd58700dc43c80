// Parsing the URLs a navigation hook meets: the application's own pages,
// sign-in and payment providers, outside links, mail links and malformed text.
// One iteration parses one URL, cycling through the mix, so the time per
// iteration is the time per parse; run with --benchmark_repetitions for a median.
#include "web/url.h"

#include <benchmark/benchmark.h>

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace {

using pavo::web::Url;

// The mix takes this list twice, so one URL added here adds two slots there.
constexpr std::array<std::string_view, 6> application {
    "http://localhost:3000/",
    "http://localhost:3000/projects/42/boards?view=kanban#card-17",
    "https://app.pavo.ai/",
    "https://app.pavo.ai/settings/billing?tab=invoices",
    "https://preview-7f3a.pavo-web.vercel.app/login?next=%2Fdashboard",
    "http://127.0.0.1:3000/api/session",
};

// The first entry spans two literals that the compiler joins, so the escaped address reads
// "https%3A%2F%2Fabc.supabase.co".
constexpr std::array<std::string_view, 5> provider {
    "https://accounts.google.com/o/oauth2/v2/auth?client_id=123.apps.googleusercontent.com&redirect_uri=https%3A%2F"
    "%2Fabc.supabase.co%2Fauth%2Fv1%2Fcallback&response_type=code&scope=openid%20email%20profile&state=eyJhbGciOi",
    "https://checkout.stripe.com/c/pay/cs_live_a1B2c3D4e5F6g7H8#fidkdWxOYHwnPyd1blpxYHZxWjA0TmJ",
    "https://appleid.apple.com/auth/authorize?client_id=ai.pavo.web&response_mode=form_post",
    "https://www.facebook.com/v18.0/dialog/oauth?client_id=1&redirect_uri=https://abc.supabase.co/auth/v1/callback",
    "https://abc.supabase.co/auth/v1/callback?code=4f2d&state=xyz",
};

// The literal "stra\xC3\x9F" stops before its "e" because a hex escape takes every hex digit that
// follows: "\x9Fe" would be one escape too large for a char.
constexpr std::array<std::string_view, 5> outside {
    "https://pavo.link/abc123",
    "https://en.wikipedia.org/wiki/Peafowl#Plumage",
    "https://www.example.com:8443/a/b/../c/./d?x=1&y=2",
    "https://m\xC3\xBCnchen.de/stra\xC3\x9F"
    "e",
    "https://\xE4\xBE\x8B\xE3\x81\x88.\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88/",
};

// The mix picks entries 0 and 1 by index; the "tel:" entry is measured in BM_ParseMail only.
constexpr std::array<std::string_view, 3> mail {
    "mailto:support@pavo.ai",
    "mailto:support@pavo.ai?subject=Probl%C3%A8me%20de%20connexion&body=Bonjour",
    "tel:+33123456789",
};

// In order: no scheme, a port above 65535, a space in the host, an unclosed bracket and empty
// text. The mix picks entries 0 and 2 by index, so reordering this list changes what the mix
// measures.
constexpr std::array<std::string_view, 5> malformed {
    "app.pavo.ai/settings",
    "https://app.pavo.ai:99999/",
    "http://exa mple.com/",
    "https://[::1/",
    "",
};

// The list must not be empty, since the first iteration reads urls[0] before any size check.
void parse_each(benchmark::State& state, std::span<std::string_view const> urls)
{
    std::size_t next = 0;
    for (auto _ : state) {
        auto url = Url::parse(urls[next]);
        // Marks the result as used, so the compiler can't drop the parse whose time is measured.
        benchmark::DoNotOptimize(url);
        // Wraps without a division inside the timed loop: with 5 URLs the index runs 0, 1, 2, 3, 4
        // and then 0 again.
        next = next + 1 == urls.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

// In proportion to what a session sees: mostly the application's own pages.
std::vector<std::string_view> const mix = [] {
    // Filled before main runs: 2 x 6 application, 5 provider, 5 outside and 4 picked entries make
    // 26 slots, 12 of them application pages. The views point at string literals, so copying them
    // is enough.
    std::vector<std::string_view> out;
    for (int round = 0; round < 2; ++round)
        out.insert(out.end(), application.begin(), application.end());
    out.insert(out.end(), provider.begin(), provider.end());
    out.insert(out.end(), outside.begin(), outside.end());
    out.insert(out.end(), { mail[0], mail[1], malformed[0], malformed[2] });
    return out;
}();

void BM_ParseMix(benchmark::State& state)
{
    parse_each(state, mix);
}
void BM_ParseApplication(benchmark::State& state)
{
    parse_each(state, application);
}
void BM_ParseProvider(benchmark::State& state)
{
    parse_each(state, provider);
}
void BM_ParseOutside(benchmark::State& state)
{
    parse_each(state, outside);
}
void BM_ParseMail(benchmark::State& state)
{
    parse_each(state, mail);
}
void BM_ParseMalformed(benchmark::State& state)
{
    parse_each(state, malformed);
}

} // namespace

// The function name is what --benchmark_filter matches, so "Mix" selects this one alone.
BENCHMARK(BM_ParseMix);
BENCHMARK(BM_ParseApplication);
BENCHMARK(BM_ParseProvider);
BENCHMARK(BM_ParseOutside);
BENCHMARK(BM_ParseMail);
BENCHMARK(BM_ParseMalformed);
