#pragma once

#include "runtime/bridge/bridge_sink.h"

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
    App& m_app;
    std::string m_invoke_key;
};

} // namespace pavo::runtime::bridge
