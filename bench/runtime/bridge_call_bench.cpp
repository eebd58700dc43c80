// What the native side spends on one bridge call before and after the command
// itself: decoding the request, the key, origin and permission checks, routing,
// argument decoding, and formatting the reply, for each path. The command is
// the app service's "name", which only reads the record; for a 1 MiB payload,
// "version", which ignores it, and the reply of 1 MiB of bytes on its own.
// Run with --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// for medians.
#include "config/build_shell_context.h"
#include "runtime/bridge/dispatcher.h"
#include "runtime/bridge/json_text.h"
#include "runtime/bridge/message_request.h"
#include "runtime/bridge/protocol_request.h"
#include "runtime/services/core/app/app_service.h"
#include "support/fake_app.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pavo;
using namespace pavo::runtime::bridge;

constexpr std::string_view key = "abcdefghij0123456789";
Caller const caller { "main", "main", "http://localhost:3000/settings", "http://localhost:3000", 1 };

struct Shell {
    test::FakeApp app;
    Dispatcher dispatcher { app, BridgeKeys { std::string(key), "refusing0123456789ab" } };

    Shell()
    {
        app.shell_context = std::make_shared<config::ShellContext>(config::build_shell_context());
        app.add_service(std::make_unique<runtime::app::AppService>());
        app.add_window("main");
    }
};

Shell& shell()
{
    static Shell instance;
    return instance;
}

// 1 MiB of every byte value, as a page would send a file.
Bytes const& mebibyte()
{
    static Bytes const bytes = [] {
        Bytes made(1u << 20);
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
        return made;
    }();
    return bytes;
}

std::string const& mebibyte_text()
{
    static std::string const text(mebibyte().begin(), mebibyte().end());
    return text;
}

// The payload member of a message-path request carrying bytes.
std::string const& mebibyte_as_json_array()
{
    static std::string const text = to_json_text(nlohmann::json(mebibyte()));
    return text;
}

// Whether the reply is formatted as the path sends it (HTTP, or a script), or dropped: without it,
// what is left is decoding, the checks and routing (and the command itself).
enum class ReplyFormat { Http, None };

void protocol_call(benchmark::State& state, std::string_view command_path, std::string_view body, std::string_view type,
    ReplyFormat format = ReplyFormat::Http)
{
    auto& [app, dispatcher] = shell();
    HeaderView const headers[] = {
        { "Content-Type", type },
        { "Pavo-Callback", "3141592653" },
        { "Pavo-Error", "2718281828" },
        { "Pavo-Invoke-Key", key },
        { "Origin", "http://localhost:3000" },
        { "Referer", "http://localhost:3000/settings" },
        { "User-Agent", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)" },
    };
    std::span<std::uint8_t const> const bytes(reinterpret_cast<std::uint8_t const*>(body.data()), body.size());
    benchmark::IterationCount replied = 0;
    for (auto _ : state) {
        auto head = decode_protocol_head("POST", command_path, headers);
        auto& protocol = std::get<ProtocolHead>(*head);
        if (dispatcher.admit(head_request(protocol, caller)).verdict != Admission::Verdict::Admitted)
            state.SkipWithError("the call was not admitted");
        auto request = decode_protocol_body(std::move(protocol), bytes, caller);
        dispatcher.run_admitted(std::move(*request), ReplyTo([&](Response response) {
            if (format == ReplyFormat::Http) {
                auto reply = http_reply(response);
                benchmark::DoNotOptimize(reply);
            } else {
                benchmark::DoNotOptimize(response);
            }
            ++replied;
        }));
    }
    if (replied != state.iterations())
        state.SkipWithError("a call got no reply");
}
BENCHMARK_CAPTURE(protocol_call, granted, "/plugin%3Aapp%7Cname", "{}", "application/json");
BENCHMARK_CAPTURE(
    protocol_call, grantedWithoutReply, "/plugin%3Aapp%7Cname", "{}", "application/json", ReplyFormat::None);
BENCHMARK_CAPTURE(
    protocol_call, refusedByTheTable, "/plugin%3Awindow%7Cset_title", R"({"value":"x"})", "application/json");
BENCHMARK_CAPTURE(
    protocol_call, mebibyteOfBytes, "/plugin%3Aapp%7Cversion", mebibyte_text(), "application/octet-stream");

void message_call(benchmark::State& state, std::string_view command, std::string_view payload, std::string_view kind,
    ReplyFormat format = ReplyFormat::Http)
{
    auto& [app, dispatcher] = shell();
    std::string const text = R"({"cmd":")" + std::string(command)
        + R"(","callback":3141592653,"error":2718281828,"payload":)" + std::string(payload) + R"(,"payloadKind":")"
        + std::string(kind)
        + R"(","options":{"headers":{},"customProtocolIpcBlocked":true},"invokeKey":"abcdefghij0123456789"})";
    benchmark::IterationCount replied = 0;
    for (auto _ : state) {
        auto request = decode_message(text, caller);
        auto const callback = request->callback;
        auto const error = request->error;
        dispatcher.bridge_request(std::move(*request), ReplyTo([&](Response response) {
            if (format == ReplyFormat::Http) {
                auto script = message_reply_script(callback, error, response);
                benchmark::DoNotOptimize(script);
            } else {
                benchmark::DoNotOptimize(response);
            }
            ++replied;
        }));
    }
    if (replied != state.iterations())
        state.SkipWithError("a call got no reply");
}
BENCHMARK_CAPTURE(message_call, granted, "plugin:app|name", "{}", "json");
BENCHMARK_CAPTURE(message_call, grantedWithoutReply, "plugin:app|name", "{}", "json", ReplyFormat::None);
BENCHMARK_CAPTURE(message_call, mebibyteOfBytes, "plugin:app|version", mebibyte_as_json_array(), "bytes");

// The reply to a call whose command answered 1 MiB of bytes, as each path sends it.
enum class Path { Protocol, Message };

void mebibyte_reply(benchmark::State& state, Path path)
{
    Response const response { Outcome::Ok, mebibyte() };
    for (auto _ : state) {
        if (path == Path::Message) {
            auto script = message_reply_script(3141592653, 2718281828, response);
            benchmark::DoNotOptimize(script);
        } else {
            auto reply = http_reply(response);
            benchmark::DoNotOptimize(reply);
        }
    }
}
BENCHMARK_CAPTURE(mebibyte_reply, protocolPath, Path::Protocol);
BENCHMARK_CAPTURE(mebibyte_reply, messagePath, Path::Message);

} // namespace

BENCHMARK_MAIN();
