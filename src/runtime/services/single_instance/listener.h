#pragma once

#include "runtime/result.h"
#include "runtime/services/single_instance/handover.h"
#include "runtime/services/single_instance/listening_socket.h"
#include "runtime/services/single_instance/unique_fd.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace pavo::runtime::single_instance {

using HandoverSink = std::function<void(Handover const&)>;

// A second launch writes its whole message at once and closes; a peer that
// keeps a connection open longer than this is dropped so that it cannot hold
// up the launches queued behind it.
inline constexpr std::chrono::milliseconds default_read_timeout { 10'000 };

// Accepts connections on the guard socket on a thread of its own, one after
// another, and hands each well-formed message of a same-user peer to the sink
// on that thread. Runs until stopped or destroyed.
class Listener {
public:
    // On failure the socket file is removed again.
    static Result<std::unique_ptr<Listener>> start(
        ListeningSocket socket, HandoverSink sink, std::chrono::milliseconds read_timeout = default_read_timeout);

    ~Listener();
    Listener(Listener const&) = delete;
    Listener& operator=(Listener const&) = delete;

    // Wakes the thread and waits for it; a handover being read is dropped.
    // The socket stays bound.
    void stop();

    ListeningSocket const& socket() const { return m_socket; }

private:
    Listener(ListeningSocket socket, HandoverSink sink, std::chrono::milliseconds read_timeout, UniqueFd wake_read,
        UniqueFd wake_write);

    void run();
    void serve(int connection);

    ListeningSocket m_socket;
    HandoverSink m_sink;
    std::chrono::milliseconds m_read_timeout;
    UniqueFd m_wake_read;
    UniqueFd m_wake_write;
    std::thread m_thread;
};

} // namespace pavo::runtime::single_instance
