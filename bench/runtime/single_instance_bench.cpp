// What a second launch costs the running instance and itself: building and
// reading the message, and one whole handover over a real socket.
#include "runtime/services/single_instance/handover.h"
#include "runtime/services/single_instance/listener.h"
#include "runtime/services/single_instance/listening_socket.h"
#include "runtime/services/single_instance/probe.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace pavo::runtime::single_instance;

// A typical launch from a file manager, and one with many long arguments.
Handover launch_with(int arguments, std::size_t length)
{
    // The list already holds the program's path, so launch_with(2, 16) carries three arguments.
    // The length counts only the run of a's: with " é " and the index, a 16 becomes 21 bytes of
    // UTF-8.
    Handover handover { "/home/ana/Documents/projets été", { "/usr/bin/pavo-desktop" } };
    for (int i = 0; i < arguments; ++i)
        handover.arguments.push_back(std::string(length, 'a') + " é " + std::to_string(i));
    return handover;
}

void encode(benchmark::State& state)
{
    auto const handover = launch_with(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(encode_handover(handover));
    // Encodes once more outside the timed loop, just to learn the message size for the throughput
    // figure.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(encode_handover(handover).size()));
}
BENCHMARK(encode)->Args({ 2, 16 })->Args({ 1000, 100 });

void decode(benchmark::State& state)
{
    auto const message
        = encode_handover(launch_with(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1))));
    for (auto _ : state)
        benchmark::DoNotOptimize(decode_handover(message));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(message.size()));
}
BENCHMARK(decode)->Args({ 2, 16 })->Args({ 1000, 100 });

// Probe, connect, write, close, and the listener's read and decode, until the
// running side has the handover.
void handover_over_socket(benchmark::State& state)
{
    // mkdtemp writes the chosen name over the X's in place, so this must be a mutable string.
    std::string directory = "/tmp/pavo-si-bench-XXXXXX";
    if (::mkdtemp(directory.data()) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    auto const path = directory + "/guard.sock";
    // Atomic because the loop below only spins on it: the listener's callback has to raise it from
    // another thread. Declared before the listener, which holds a reference to it, so that it is
    // destroyed after it.
    std::atomic<std::int64_t> received { 0 };
    std::unique_ptr<Listener> listener;
    // A failed bind and a failed start both leave the listener null, so one check covers them.
    if (auto socket = ListeningSocket::bind(path)) {
        if (auto started = Listener::start(std::move(*socket), [&](Handover const&) { received.fetch_add(1); }))
            listener = std::move(*started);
    }
    if (!listener) {
        state.SkipWithError("cannot listen");
        ::rmdir(directory.c_str());
        return;
    }
    auto const message = encode_handover(launch_with(2, 16));
    std::int64_t sent = 0;
    for (auto _ : state) {
        if (hand_over(path, message) != ProbeOutcome::HandedOver) {
            state.SkipWithError("handover failed");
            break;
        }
        ++sent;
        // Waiting here keeps one handover in flight at a time and counts the listener's read and
        // decode in the iteration.
        while (received.load() < sent)
            std::this_thread::yield();
    }
    listener->stop();
    // The socket is reached through the listener, so its file goes before the reset, and before
    // rmdir, which removes only an empty directory.
    listener->socket().remove_file_if_ours();
    listener.reset();
    ::rmdir(directory.c_str());
}
// Wall time, since much of an iteration is spent outside this thread's own CPU time.
BENCHMARK(handover_over_socket)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
