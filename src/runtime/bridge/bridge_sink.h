#pragma once

#include "runtime/bridge/reply_to.h"
#include "runtime/bridge/request.h"

#include <string_view>

namespace pavo::runtime::bridge {

// Where a backend's transport hands every decoded bridge call, beside the
// window's WindowEventSink. Main thread only.
class BridgeSink {
public:
    // Whether a request shows this run's key. A transport asks before it reads
    // a request body, so that a body is read only for a caller that knows the key.
    virtual bool key_matches(std::string_view key) const = 0;

    // Checks, routes and runs the call; the reply comes through `reply`, on the
    // main thread, now or later, or never for a wrong key.
    virtual void bridge_request(Request request, ReplyTo reply) = 0;

protected:
    ~BridgeSink() = default;
};

} // namespace pavo::runtime::bridge
