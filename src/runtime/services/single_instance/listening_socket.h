#pragma once

#include "runtime/result.h"
#include "runtime/services/single_instance/unique_fd.h"

#include <string>
#include <sys/types.h>

namespace pavo::runtime::single_instance {

// The running instance's end of the guard: a socket file only its owner can
// use, remembered by identity so that the process removes only its own file.
class ListeningSocket {
public:
    // Binds and listens at the address; the file must not exist.
    static Result<ListeningSocket> bind(std::string address);

    ListeningSocket(ListeningSocket&&) noexcept = default;
    ListeningSocket& operator=(ListeningSocket&&) noexcept = default;

    int fd() const { return m_fd.get(); }
    std::string const& address() const { return m_address; }

    // Deletes the socket file while it is still the one this socket bound;
    // a file that another process has put there since is left alone.
    void remove_file_if_ours() const;

private:
    ListeningSocket(UniqueFd fd, std::string address, dev_t device, ino_t inode);

    UniqueFd m_fd;
    std::string m_address;
    dev_t m_device;
    ino_t m_inode;
};

// Whether the connected peer runs as this process's user.
bool peer_is_same_user(int connection);

} // namespace pavo::runtime::single_instance
