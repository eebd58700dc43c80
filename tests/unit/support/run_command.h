#pragma once

#include "runtime/bridge/command.h"
#include "runtime/bridge/json_text.h"
#include "runtime/service.h"
#include "support/fake_app.h"

#include <algorithm>

namespace pavo::test {

// Runs one row of a service's table, and its finishing step if it has one, as
// the dispatcher would after every check passed, for a call from the window "main" of a development-server page, made
// by the document that window shows.
inline runtime::bridge::Reply run_command(runtime::Service& service, FakeApp& app, std::string_view command,
    nlohmann::json payload, std::vector<std::string> repeated_members = {})
{
    auto const table = service.commands();
    auto const row = std::ranges::find(table, command, &runtime::bridge::Command::name);
    if (row == table.end())
        return runtime::fail("no row " + std::string(command));
    runtime::Window* window = app.window("main");
    runtime::bridge::Request const request {
        .command = "plugin:" + std::string(service.name()) + "|" + std::string(command),
        .callback = 1,
        .error = 2,
        .payload = std::move(payload),
        .invoke_key = {},
        .origin = web::Url::parse("http://localhost:3000/").value(),
        .window_label = "main",
        .webview_label = "main",
        .headers = {},
        .repeated_members = std::move(repeated_members),
        .document = window ? window->current_document() : 0,
    };
    // A worker's call has no window; its finishing step, on the main thread, has.
    bool const on_worker = row->runs_on == runtime::bridge::RunsOn::Worker;
    runtime::bridge::Call const call(app, request, row->name, on_worker ? nullptr : window);
    auto reply = row->run(service, call);
    if (!row->finish || !reply)
        return reply;
    runtime::bridge::Call const on_main(app, request, row->name, window);
    return row->finish(service, on_main, std::move(*reply));
}

// The same with the payload as the page's JSON text, read as the bridge reads it.
inline runtime::bridge::Reply run_command_text(
    runtime::Service& service, FakeApp& app, std::string_view command, std::string_view payload_text)
{
    auto parsed = runtime::bridge::parse_json_noting_repeats(payload_text);
    if (!parsed)
        return runtime::fail("the test's payload is not JSON: " + parsed.error());
    return run_command(service, app, command, std::move(parsed->value), std::move(parsed->repeated_members));
}

} // namespace pavo::test
