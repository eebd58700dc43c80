#include "runtime/services/single_instance/listener.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace pavo::runtime::single_instance {

namespace {

    using Clock = std::chrono::steady_clock;

    enum class Wait { Ready, Woken, TimedOut, Failed };

    // Waits until `fd` is readable, the wake pipe is written, or the time is up;
    // with `fd` -1 it only waits on the wake pipe.
    Wait wait_readable(int fd, int wake, int timeout_ms)
    {
        std::array<pollfd, 2> fds { { { fd, POLLIN, 0 }, { wake, POLLIN, 0 } } };
        for (;;) {
            int const ready = ::poll(fds.data(), fds.size(), timeout_ms);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                return Wait::Failed;
            if (ready == 0)
                return Wait::TimedOut;
            if (fds[1].revents != 0)
                return Wait::Woken;
            return Wait::Ready;
        }
    }

    // The whole stream up to the peer's close, or nothing when reading fails,
    // the deadline passes or the listener is stopped.
    std::optional<std::string> read_to_end(int connection, int wake, std::chrono::milliseconds timeout)
    {
        auto const deadline = Clock::now() + timeout;
        std::string message;
        std::array<char, 8192> buffer;
        for (;;) {
            auto const left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            if (wait_readable(connection, wake, static_cast<int>(left.count())) != Wait::Ready)
                return std::nullopt;
            auto const got = ::read(connection, buffer.data(), buffer.size());
            if (got == 0)
                return message;
            if (got < 0) {
                if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                    continue;
                return std::nullopt;
            }
            message.append(buffer.data(), static_cast<std::size_t>(got));
        }
    }

    bool is_transient_accept_failure(int error)
    {
        // The peer went away between poll and accept, or a signal came.
        return error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ECONNABORTED || error == EPROTO;
    }

} // namespace

Result<std::unique_ptr<Listener>> Listener::start(
    ListeningSocket socket, HandoverSink sink, std::chrono::milliseconds read_timeout)
{
    std::array<int, 2> pipe_fds {};
    if (::pipe2(pipe_fds.data(), O_CLOEXEC) != 0) {
        auto message = std::string("pipe: ") + std::strerror(errno);
        socket.remove_file_if_ours();
        return fail(std::move(message));
    }
    std::unique_ptr<Listener> listener { new Listener(
        std::move(socket), std::move(sink), read_timeout, UniqueFd { pipe_fds[0] }, UniqueFd { pipe_fds[1] }) };
    try {
        listener->m_thread = std::thread([raw = listener.get()] { raw->run(); });
    } catch (std::system_error const& error) {
        listener->m_socket.remove_file_if_ours();
        return fail(std::string("listener thread: ") + error.what());
    }
    return listener;
}

Listener::Listener(ListeningSocket socket, HandoverSink sink, std::chrono::milliseconds read_timeout,
    UniqueFd wake_read, UniqueFd wake_write)
    : m_socket(std::move(socket))
    , m_sink(std::move(sink))
    , m_read_timeout(read_timeout)
    , m_wake_read(std::move(wake_read))
    , m_wake_write(std::move(wake_write))
{
}

Listener::~Listener()
{
    stop();
}

void Listener::stop()
{
    if (!m_thread.joinable())
        return;
    char const byte = 0;
    while (::write(m_wake_write.get(), &byte, 1) < 0 && errno == EINTR) { }
    m_thread.join();
}

void Listener::run()
{
    for (;;) {
        auto const wait = wait_readable(m_socket.fd(), m_wake_read.get(), -1);
        if (wait == Wait::Woken || wait == Wait::Failed)
            return;
        UniqueFd connection { ::accept4(m_socket.fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK) };
        if (connection) {
            serve(connection.get());
            continue;
        }
        if (is_transient_accept_failure(errno))
            continue;
        // Out of descriptors or memory: the pending connection stays queued and
        // poll would report it at once, so pause instead of spinning.
        if (wait_readable(-1, m_wake_read.get(), 100) == Wait::Woken)
            return;
    }
}

void Listener::serve(int connection)
{
    // Another user's process learns nothing and gets nothing read.
    if (!peer_is_same_user(connection))
        return;
    auto const message = read_to_end(connection, m_wake_read.get(), m_read_timeout);
    if (!message)
        return;
    if (auto const handover = decode_handover(*message))
        m_sink(*handover);
}

} // namespace pavo::runtime::single_instance
