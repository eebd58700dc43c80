#include "runtime/bridge/dispatcher.h"

#include "config/shell_context.h"
#include "runtime/app.h"
#include "runtime/bridge/command.h"
#include "runtime/bridge/command_name.h"
#include "runtime/bridge/errors.h"
#include "runtime/bridge/json_text.h"
#include "runtime/bridge/origin.h"
#include "runtime/service.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace pavo::runtime::bridge {
namespace {

    // Compares in time that depends on the lengths only, so that a page cannot
    // learn the key a character at a time.
    bool same_key(std::string_view given, std::string_view expected)
    {
        unsigned difference = given.size() == expected.size() ? 0u : 1u;
        for (std::size_t i = 0; i < given.size(); ++i)
            difference |= static_cast<unsigned char>(given[i])
                ^ static_cast<unsigned char>(expected[i % std::max<std::size_t>(expected.size(), 1)]);
        return difference == 0;
    }

    // A command name as a stderr line shows it: quoted, and cut where a page
    // made it long.
    std::string quoted_command(Request const& request)
    {
        std::string command = to_json_text(nlohmann::json(request.command));
        if (command.size() > 200)
            command = command.substr(0, 200) + "…";
        return command;
    }

    Response to_response(Reply reply)
    {
        if (!reply)
            return Response::error(std::move(reply.error().message));
        if (reply->is_binary())
            return Response { Outcome::Ok, Bytes(std::move(static_cast<Bytes&>(reply->get_binary()))) };
        return Response::ok(std::move(*reply));
    }

    Command const* find_command(std::span<Command const> table, std::string_view name)
    {
        auto const found = std::ranges::lower_bound(table, name, {}, &Command::name);
        return found != table.end() && found->name == name ? &*found : nullptr;
    }

    // The call, routed: what a worker needs to run it and send the reply.
    struct Routed {
        Request request;
        ReplyTo reply;
        Service& service;
        Command const& command;
    };

} // namespace

Dispatcher::Dispatcher(App& app, BridgeKeys keys)
    : m_app(app)
    , m_keys(std::move(keys))
    , m_wrong_key_lines(5, std::chrono::seconds(1))
    , m_foreign_caller_lines(5, std::chrono::seconds(1))
{
}

void Dispatcher::report(LineBudget& budget, std::string const& line)
{
    auto const turn = budget.take(LineBudget::Clock::now());
    if (!turn.write)
        return;
    if (turn.held_back > 0)
        std::fprintf(stderr, "pavo-desktop: %llu more lines like the next one were left out\n",
            static_cast<unsigned long long>(turn.held_back));
    std::fprintf(stderr, "pavo-desktop: %s\n", line.c_str());
}

Admission Dispatcher::refuse(Request const& request)
{
    return { Admission::Verdict::Refused, Response::error(errors::not_allowed_by_acl(request.command)) };
}

Admission Dispatcher::admit(Request const& request)
{
    // Never the key itself in the line: the page that sent it may be hostile,
    // and standard error ends up in logs.
    if (!same_key(request.invoke_key, m_keys.granting)) {
        if (same_key(request.invoke_key, m_keys.refusing))
            return refuse(request);
        report(m_wrong_key_lines,
            "dropped a bridge call with a wrong invoke key: " + quoted_command(request) + " from "
                + request.origin.origin());
        return { Admission::Verdict::WrongKey };
    }

    // Only the document the main frame shows makes calls: a frame's request
    // carries its own origin (the protocol path's Origin header, which no
    // script can set), and a page that has just left has another address.
    if (caller_origin(request.origin) != request.document_origin) {
        report(m_foreign_caller_lines,
            "refused a bridge call from " + request.origin.origin()
                + ", which is not the document the window shows: " + quoted_command(request));
        return refuse(request);
    }

    CommandName const name = parse_command_name(request.command);
    OriginKind const kind = origin_kind(request.origin);
    // Only an application command from the shell's own pages skips the table:
    // the application has no permission manifest of its own.
    if (std::holds_alternative<ServiceCommand>(name) || kind == OriginKind::Remote)
        if (!admitted(request, kind))
            return refuse(request);
    return { Admission::Verdict::Admitted };
}

bool Dispatcher::admitted(Request const& request, OriginKind kind)
{
    auto const& last = m_last_check;
    if (last && last->command == request.command && last->origin == request.origin.href()
        && last->window_label == request.window_label && last->webview_label == request.webview_label)
        return last->admitted;

    auto const page = kind == OriginKind::Remote ? config::CallingPage { config::RemotePage { request.origin } }
                                                 : config::CallingPage { config::LocalPage {} };
    bool const admitted
        = m_app.context()
              .permission_table.check_command(request.command, request.window_label, request.webview_label, page)
              .has_value();
    // Assigned in place: the texts keep their buffers from one call to the next.
    Check& check = m_last_check ? *m_last_check : m_last_check.emplace();
    check.command = request.command;
    check.origin = request.origin.href();
    check.window_label = request.window_label;
    check.webview_label = request.webview_label;
    check.admitted = admitted;
    return admitted;
}

bool Dispatcher::grants_page(std::string_view window_label, std::string_view page_url)
{
    auto const url = web::Url::parse(page_url);
    if (!url)
        return false;
    auto const page = origin_kind(*url) == OriginKind::Remote ? config::CallingPage { config::RemotePage { *url } }
                                                              : config::CallingPage { config::LocalPage {} };
    return m_app.context().permission_table.grants_any(window_label, window_label, page);
}

void Dispatcher::bridge_request(Request request, ReplyTo reply)
{
    auto admission = admit(request);
    switch (admission.verdict) {
    case Admission::Verdict::WrongKey:
        reply.send(Response::error(std::string()));
        return;
    case Admission::Verdict::Refused:
        reply.send(std::move(*admission.refusal));
        return;
    case Admission::Verdict::Admitted:
        break;
    }
    run_admitted(std::move(request), std::move(reply));
}

void Dispatcher::run_admitted(Request request, ReplyTo reply)
{
    CommandName const name = parse_command_name(request.command);
    auto const* service_command = std::get_if<ServiceCommand>(&name);
    if (service_command == nullptr) {
        reply.send(Response::error(errors::command_not_found(std::get<AppCommand>(name).name)));
        return;
    }
    Service* service = m_app.service(service_command->service);
    if (service == nullptr) {
        reply.send(Response::error(errors::plugin_not_found(service_command->service)));
        return;
    }
    Command const* command = find_command(service->commands(), service_command->command);
    if (command == nullptr) {
        reply.send(Response::error(errors::command_not_found(service_command->command)));
        return;
    }

    if (command->runs_on == RunsOn::MainThread) {
        Call const call(m_app, request, command->name, m_app.window(request.window_label));
        reply.send(to_response(command->run(*service, call)));
        return;
    }

    // std::function needs a copyable task; the routed call travels behind a pointer.
    auto routed = std::make_shared<Routed>(std::move(request), std::move(reply), *service, *command);
    m_app.spawn([&app = m_app, routed] {
        Call const call(app, routed->request, routed->command.name, nullptr);
        auto result = std::make_shared<Reply>(routed->command.run(routed->service, call));
        app.post_to_main([&app, routed, result] {
            if (routed->command.finish && *result) {
                Call const on_main(
                    app, routed->request, routed->command.name, app.window(routed->request.window_label));
                *result = routed->command.finish(routed->service, on_main, std::move(**result));
            }
            routed->reply.send(to_response(std::move(*result)));
        });
    });
}

} // namespace pavo::runtime::bridge
