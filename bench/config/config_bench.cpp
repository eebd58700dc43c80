// The configuration record's two costs: building it once at start-up, and the
// permission check every bridge call pays. Run with --benchmark_repetitions=10
// --benchmark_report_aggregates_only=true for medians.
#include "config/build_shell_context.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pavo;

void build_shell_context(benchmark::State& state)
{
    for (auto _ : state) {
        auto context = config::build_shell_context();
        benchmark::DoNotOptimize(context);
    }
}
BENCHMARK(build_shell_context)->Unit(benchmark::kMicrosecond);

config::ShellContext const& shared_context()
{
    static config::ShellContext const context = config::build_shell_context();
    return context;
}

// The caller's URL is parsed by the bridge before it asks the table, so only
// the check itself is timed.
void check_command(benchmark::State& state, std::string_view command, std::string_view page)
{
    auto const& table = shared_context().permission_table;
    auto url = web::Url::parse(page);
    bool granted = false;
    for (auto _ : state) {
        auto grants = table.check_command(command, "main", "main", config::RemotePage { *url });
        granted = grants.has_value();
        benchmark::DoNotOptimize(grants);
    }
    state.SetLabel(granted ? "granted" : "refused");
}
BENCHMARK_CAPTURE(check_command, granted_remote, "plugin:notification|notify", "https://app.pavo.ai/projects/42?tab=1");
BENCHMARK_CAPTURE(check_command, granted_preview, "plugin:event|emit", "https://feature-x.pavo.pages.dev/login");
BENCHMARK_CAPTURE(check_command, refused_foreign, "plugin:notification|notify",
    "https://accounts.google.com/o/oauth2/v2/auth?client_id=123&scope=openid");
BENCHMARK_CAPTURE(check_command, refused_ungranted, "plugin:window|set_title", "https://app.pavo.ai/");

} // namespace
