#pragma once

#include "runtime/bridge/command.h"
#include "runtime/service.h"
#include "support/fake_app.h"

#include <algorithm>

namespace pavo::test {

// Runs one row of a service's table as the dispatcher would after every check
// passed, for a call from the window "main" of a development-server page.
inline runtime::bridge::Reply run_command(
    runtime::Service& service, FakeApp& app, std::string_view command, nlohmann::json payload)
{
    auto const table = service.commands();
    auto const row = std::ranges::find(table, command, &runtime::bridge::Command::name);
    if (row == table.end())
        return runtime::fail("no row " + std::string(command));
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
    };
    runtime::bridge::Call const call(app, request, row->name, app.window("main"));
    return row->run(service, call);
}

} // namespace pavo::test
