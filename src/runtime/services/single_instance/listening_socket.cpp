/*
 * Creates the running instance's Unix socket and ties it to the file it put on disk.
 * ListeningSocket::bind makes the socket, binds it, reads the new file's device and inode, settles
 * the file's mode and then listens. remove_file_if_ours compares that device and inode with what
 * is at the path now, and bind relies on the same check to clean up when a late step fails.
 * peer_is_same_user works on an already connected descriptor and compares user ids.
 */
#include "runtime/services/single_instance/listening_socket.h"

#include "runtime/services/single_instance/socket_address.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pavo::runtime::single_instance {

namespace {

    constexpr mode_t owner_only = S_IRUSR | S_IWUSR;

    std::string describe_failure(char const* what)
    {
        return std::string(what) + ": " + std::strerror(errno);
    }

} // namespace

ListeningSocket::ListeningSocket(UniqueFd fd, std::string address, dev_t device, ino_t inode)
    : m_fd(std::move(fd))
    , m_address(std::move(address))
    , m_device(device)
    , m_inode(inode)
{
}

Result<ListeningSocket> ListeningSocket::bind(std::string address)
{
    auto const socket_address = unix_socket_address(address);
    if (!socket_address)
        return fail("the guard address does not fit a socket path");

    UniqueFd fd { ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) };
    if (!fd)
        return fail(describe_failure("socket"));

    // Linux creates the file with the socket's own mode less the umask, so the
    // file is owner-only from the start; the chmod below covers systems that
    // ignore the socket's mode. Either way nobody can connect before listen.
    ::fchmod(fd.get(), owner_only);
    if (::bind(fd.get(), reinterpret_cast<sockaddr const*>(&*socket_address), sizeof *socket_address) != 0)
        return fail(describe_failure("bind"));

    // Read through the path, because fstat on the descriptor would describe the socket object and
    // not the file that bind created.
    struct stat status { };
    if (::lstat(address.c_str(), &status) != 0)
        return fail(describe_failure("stat"));
    // Built before the last two steps so that their failures can clean up through
    // remove_file_if_ours. address is moved from here on, hence m_address below.
    ListeningSocket socket { std::move(fd), std::move(address), status.st_dev, status.st_ino };
    if ((status.st_mode & 07777) != owner_only && ::chmod(socket.m_address.c_str(), owner_only) != 0) {
        // The text is built first because the system calls in the cleanup may overwrite errno.
        auto message = describe_failure("chmod");
        socket.remove_file_if_ours();
        return fail(std::move(message));
    }
    if (::listen(socket.fd(), SOMAXCONN) != 0) {
        auto message = describe_failure("listen");
        socket.remove_file_if_ours();
        return fail(std::move(message));
    }
    return socket;
}

void ListeningSocket::remove_file_if_ours() const
{
    struct stat status { };
    if (::lstat(m_address.c_str(), &status) != 0)
        return;
    // Both numbers must match, since an inode number is unique only within its device.
    if (S_ISSOCK(status.st_mode) && status.st_dev == m_device && status.st_ino == m_inode)
        ::unlink(m_address.c_str());
}

bool peer_is_same_user(int connection)
{
#if defined(SO_PEERCRED)
    ucred credentials {};
    socklen_t length = sizeof credentials;
    // The kernel supplies the credentials, not the peer; an answer of another size counts as a
    // mismatch.
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return false;
    return credentials.uid == ::geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(connection, &uid, &gid) != 0)
        return false;
    return uid == ::geteuid();
#endif
}

} // namespace pavo::runtime::single_instance
