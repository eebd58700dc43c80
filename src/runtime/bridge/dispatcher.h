#pragma once

#include "runtime/bridge/bridge_sink.h"
#include "runtime/bridge/invoke_key.h"
#include "runtime/bridge/line_budget.h"
#include "runtime/bridge/origin.h"

#include <optional>
#include <string>

namespace pavo::runtime {
class App;
}

namespace pavo::runtime::bridge {

// Checks every bridge call in a fixed order (invoke key, calling document,
// origin kind, permission table, routing, arguments) and runs it on the main
// thread or the worker pool; the reply is always sent from the main thread.
class Dispatcher final : public BridgeSink {
public:
    Dispatcher(App& app, BridgeKeys keys);

    Admission admit(Request const& request) override;
    void bridge_request(Request request, ReplyTo reply) override;
    void run_admitted(Request request, ReplyTo reply) override;
    bool grants_page(std::string_view window_label, std::string_view page_url) override;

private:
    bool admitted(Request const& request, OriginKind kind);
    Admission refuse(Request const& request);
    // One line on standard error, within the budget of such lines.
    void report(LineBudget& budget, std::string const& line);

    // The last permission check, question and answer. Calls in a row come from
    // one page and mostly repeat their command, and the table never changes
    // once the program runs; calls arrive on the main thread only.
    struct Check {
        std::string command;
        std::string origin;
        std::string window_label;
        std::string webview_label;
        bool admitted;
    };

    App& m_app;
    BridgeKeys m_keys;
    std::optional<Check> m_last_check;
    // A few lines a second of each kind, then their count.
    LineBudget m_wrong_key_lines;
    LineBudget m_foreign_caller_lines;
};

} // namespace pavo::runtime::bridge
