// Loading and saving the window-state file: the load is on the start-up path
// before the window exists, the save on the way out.
#include "runtime/services/window_state/state_file.h"
#include "runtime/services/window_state/state_io.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace pavo::runtime::window_state;

StateMap windows(std::size_t count)
{
    StateMap states;
    for (std::size_t i = 0; i < count; ++i) {
        WindowState s;
        s.width = 1280;
        s.height = 860;
        s.x = static_cast<std::int32_t>(i);
        s.y = -40;
        s.prev_x = 100;
        s.prev_y = 80;
        s.maximized = i % 2 == 0;
        states.emplace(i == 0 ? std::string("main") : "window-" + std::to_string(i), s);
    }
    return states;
}

std::filesystem::path scratch_folder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pavo-ws-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    return pattern;
}

void parse_text(benchmark::State& state)
{
    std::string const text = format_state_file(windows(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(parse_state_file(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(parse_text)->Arg(1)->Arg(100);

void format_text(benchmark::State& state)
{
    StateMap const states = windows(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(format_state_file(states));
}
BENCHMARK(format_text)->Arg(1)->Arg(100);

// What setup does: read the file from disk and parse it.
void load_file(benchmark::State& state)
{
    auto const folder = scratch_folder();
    auto const path = folder / ".window-state.json";
    if (!save_state_file(path, windows(1)))
        state.SkipWithError("cannot write the file");
    for (auto _ : state)
        benchmark::DoNotOptimize(load_state_file(path));
    std::filesystem::remove_all(folder);
}
BENCHMARK(load_file);

// What the exit does: format, write a temporary file, fsync, rename. The
// fsync makes this a disk figure, not a CPU one.
void save_file(benchmark::State& state)
{
    auto const folder = scratch_folder();
    auto const path = folder / ".window-state.json";
    StateMap const states = windows(1);
    for (auto _ : state) {
        if (!save_state_file(path, states))
            state.SkipWithError("cannot write the file");
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(save_file)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
