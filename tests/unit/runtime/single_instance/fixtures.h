#pragma once

#include "runtime/services/single_instance/handover.h"
#include "runtime/services/single_instance/socket_address.h"
#include "runtime/services/single_instance/unique_fd.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pavo::runtime::single_instance::test {

// Generous: the machines are shared, and a correct run never waits this long.
inline constexpr std::chrono::seconds patience { 30 };

// A private folder for guard sockets, so no test touches a real instance's.
using pavo::test::TempDir;

// Handovers as a listener delivers them, from its thread.
class Inbox {
public:
    void put(Handover const& handover)
    {
        std::lock_guard lock(m_mutex);
        m_received.push_back(handover);
        m_changed.notify_all();
    }

    // Waits until `count` handovers arrived; returns all of them.
    std::vector<Handover> wait_for(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, patience, [&] { return m_received.size() >= count; });
        return m_received;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Handover> m_received;
};

// A plain client, for peers that do not behave like a second launch.
inline UniqueFd connect_raw(std::string const& path)
{
    auto const address = unix_socket_address(path);
    UniqueFd fd { ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) };
    if (!address || !fd || ::connect(fd.get(), reinterpret_cast<sockaddr const*>(&*address), sizeof *address) != 0)
        return {};
    return fd;
}

inline bool send_raw(std::string const& path, std::string const& bytes)
{
    auto fd = connect_raw(path);
    return fd && ::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// A socket file with nothing listening on it, as a killed instance leaves.
inline void make_stale_socket(std::string const& path)
{
    auto const address = unix_socket_address(path);
    UniqueFd fd { ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) };
    ASSERT_TRUE(address && fd);
    ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr const*>(&*address), sizeof *address), 0);
}

struct OtherUser {
    uid_t uid;
    gid_t gid;
};

// Another user to act as, when the tests run as root.
inline std::optional<OtherUser> other_user()
{
    if (::geteuid() != 0)
        return std::nullopt;
    passwd const* nobody = ::getpwnam("nobody");
    if (nobody == nullptr)
        return std::nullopt;
    return OtherUser { nobody->pw_uid, nobody->pw_gid };
}

// Runs `body` in a child process as that user; returns the child's exit status,
// or -1 when it did not exit normally.
inline int run_as(OtherUser user, std::function<int()> const& body)
{
    pid_t const child = ::fork();
    if (child == 0) {
        if (::setresgid(user.gid, user.gid, user.gid) != 0 || ::setresuid(user.uid, user.uid, user.uid) != 0)
            ::_exit(120);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

inline std::optional<struct stat> status_of(std::string const& path)
{
    struct stat status { };
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status;
}

} // namespace pavo::runtime::single_instance::test
