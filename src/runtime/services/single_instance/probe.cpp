#include "runtime/services/single_instance/probe.h"

#include "runtime/services/single_instance/socket_address.h"
#include "runtime/services/single_instance/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pavo::runtime::single_instance {

namespace {

    // Other builds of the shell write through a buffer of this size.
    constexpr std::size_t write_chunk = 8192;

#if defined(MSG_NOSIGNAL)
    constexpr int send_flags = MSG_NOSIGNAL;
#else
    constexpr int send_flags = 0;
#endif

    ProbeOutcome outcome_of_failure(int error)
    {
        return (error == ENOENT || error == ECONNREFUSED) ? ProbeOutcome::NoInstance : ProbeOutcome::Unguarded;
    }

    // Only a socket of our own user may receive our working directory and command
    // line, and only a file of our own may be taken over when it is stale.
    bool is_own_socket(struct stat const& status)
    {
        return S_ISSOCK(status.st_mode) && status.st_uid == ::geteuid();
    }

    bool send_all(int fd, std::string_view message)
    {
        while (!message.empty()) {
            auto const sent = ::send(fd, message.data(), std::min(message.size(), write_chunk), send_flags);
            if (sent < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            message.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

} // namespace

ProbeOutcome hand_over(std::string const& address, std::string_view message)
{
    auto const socket_address = unix_socket_address(address);
    if (!socket_address)
        return ProbeOutcome::Unguarded;

    struct stat status { };
    if (::lstat(address.c_str(), &status) != 0)
        return outcome_of_failure(errno);
    if (!is_own_socket(status))
        return ProbeOutcome::Unguarded;

    UniqueFd fd { ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) };
    if (!fd)
        return ProbeOutcome::Unguarded;
#if !defined(MSG_NOSIGNAL) && defined(SO_NOSIGPIPE)
    int const on = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif

    if (::connect(fd.get(), reinterpret_cast<sockaddr const*>(&*socket_address), sizeof *socket_address) != 0)
        return outcome_of_failure(errno);

    if (!send_all(fd.get(), message))
        return outcome_of_failure(errno);
    return ProbeOutcome::HandedOver;
}

} // namespace pavo::runtime::single_instance
