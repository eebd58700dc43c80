#pragma once

#include "runtime/bridge/reply_to.h"
#include "runtime/bridge/request.h"

#include <optional>
#include <string_view>

namespace pavo::runtime::bridge {

// What the bridge makes of a call before its payload is read.
struct Admission {
    enum class Verdict {
        // The key, the calling document and the permission table let it through.
        Admitted,
        // Answered with `refusal` (the permission table's text); nothing is run.
        Refused,
        // The key is not one this run gave out: an empty refusal, that says
        // nothing of the key.
        WrongKey,
    };
    Verdict verdict;
    std::optional<Response> refusal {};
};

// Where a backend's transport hands every decoded bridge call, beside the
// window's WindowEventSink. Main thread only.
class BridgeSink {
public:
    // Judges the call by everything but its payload: key, calling document,
    // permission table. A transport asks before it reads a request body, so
    // that a body is read only for a call that will run.
    virtual Admission admit(Request const& request) = 0;

    // Admits, routes and runs the call; the reply comes through `reply`, on the
    // main thread, now or later. A wrong key gets an empty refusal.
    virtual void bridge_request(Request request, ReplyTo reply) = 0;

    // Routes and runs a call that admit() has let through, once its payload
    // is read: the same call is not judged twice.
    virtual void run_admitted(Request request, ReplyTo reply) = 0;

    // Whether the permission table grants anything to the page at `page_url`
    // in this window: one of the application's own pages.
    virtual bool grants_page(std::string_view window_label, std::string_view page_url) = 0;

protected:
    ~BridgeSink() = default;
};

} // namespace pavo::runtime::bridge
