#pragma once

#include "runtime/bridge/bridge_sink.h"
#include "runtime/bridge/origin.h"

#include <optional>
#include <string>

namespace pavo::runtime {
class App;
}

namespace pavo::runtime::bridge {

// Checks every bridge call in a fixed order (invoke key, origin kind,
// permission table, routing, arguments) and runs it on the main thread or
// the worker pool; the reply is always sent from the main thread.
class Dispatcher final : public BridgeSink {
public:
    Dispatcher(App& app, std::string invoke_key);

    bool key_matches(std::string_view key) const override;
    void bridge_request(Request request, ReplyTo reply) override;

private:
    bool admitted(Request const& request, OriginKind kind);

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
    std::string m_invoke_key;
    std::optional<Check> m_last_check;
};

} // namespace pavo::runtime::bridge
