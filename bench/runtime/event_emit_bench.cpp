// What the native side spends on one emitted event before the page runs it:
// finding the listeners it reaches and writing the dispatch script, for pages
// holding few or many listeners (a page that listens per element, or one that
// leaks listeners on every render). Run with --benchmark_repetitions=10
// --benchmark_report_aggregates_only=true for medians.
#include "runtime/services/core/event/event_service.h"
#include "support/fake_app.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pavo;
using namespace pavo::runtime::event;

void emit_to_page(benchmark::State& state)
{
    test::FakeApp app;
    auto& window = app.add_window("main");
    EventService service;
    auto const listeners = static_cast<int>(state.range(0));
    // One listener in ten hears the event; the others listen for other names.
    for (int i = 0; i < listeners; ++i)
        service.listeners().add(i % 10 == 0 ? "document-saved" : "other-" + std::to_string(i),
            EventTarget { TargetKind::Window, "main" }, "main", static_cast<std::uint32_t>(i));
    nlohmann::json const payload { { "id", 42 }, { "title", "Quarterly report" }, { "pages", 12 } };
    for (auto _ : state) {
        service.emit(app, "document-saved", payload);
        benchmark::DoNotOptimize(window.scripts.back());
        window.scripts.clear();
    }
}
BENCHMARK(emit_to_page)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

// A page that fills its listeners up to the bound, unlistens half, and goes:
// the cost per listener should not grow with how many the page holds.
void listen_unlisten_and_leave(benchmark::State& state)
{
    test::FakeApp app;
    auto& window = app.add_window("main");
    EventService service;
    auto const count = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint32_t> ids(count);
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i)
            ids[i] = service.listeners()
                         .add("tick", EventTarget { TargetKind::Any, "" }, "main", 1, window.document)
                         .value_or(0);
        for (std::size_t i = 0; i < count; i += 2)
            service.listeners().remove("tick", ids[i], "main");
        window.document += 1;
        service.on_page_committed(app, window);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(listen_unlisten_and_leave)->Arg(100)->Arg(1000)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
