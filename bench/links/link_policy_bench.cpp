// The link policy runs once per navigation, on the main thread, before the web
// view may go on: measured over the kinds of URL a session meets.
#include "links/link_policy.h"

#include <array>
#include <benchmark/benchmark.h>

namespace {

constexpr pavo::links::OwnHosts own_hosts{"app.pavo.ai", "pavo-auth.supabase.co"};

// The first entry must stay a page on the app's own host, because should_open_outside_app_page
// measures mix[0] alone. The last one is malformed on purpose, with a space in the host and bare
// percent signs, so the cost of a URL that does not parse cleanly counts too.
constexpr std::array<std::string_view, 12> mix = {
    "https://app.pavo.ai/projects/42/board?view=week#today",
    "https://app.pavo.ai/",
    "https://pavo-auth.supabase.co/auth/v1/authorize?provider=google&redirect_to=https%3A%2F%2Fapp.pavo.ai",
    "https://accounts.google.com/o/oauth2/v2/auth?client_id=123.apps.googleusercontent.com&scope=openid",
    "https://checkout.stripe.com/c/pay/cs_live_a1B2c3#fidkdWxOYHwnPyd1blpxYHZxWjA0",
    "https://appleid.apple.com/auth/authorize?response_type=code",
    "https://github.com/pavo-ai/roadmap/issues/17",
    "https://go.pavo.ai/launch",
    "https://www.youtube.com/watch?v=dQw4w9WgXcQ",
    "mailto:support@pavo.ai?subject=Hello",
    "http://localhost:3000/settings",
    "http://exa mple.com/%%",
};

void should_open_outside_mix(benchmark::State& state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pavo::links::should_open_outside(mix[i], own_hosts));
        // Wraps after the last entry, (11 + 1) % 12 = 0, so the reported time is the average for
        // one URL of the mix, not for a pass over all twelve.
        i = (i + 1) % mix.size();
    }
}
BENCHMARK(should_open_outside_mix);

void should_open_outside_app_page(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(pavo::links::should_open_outside(mix[0], own_hosts));
}
BENCHMARK(should_open_outside_app_page);

} // namespace

BENCHMARK_MAIN();
