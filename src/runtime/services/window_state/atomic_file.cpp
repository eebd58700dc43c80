/*
 * Replaces a file by writing a sibling and renaming it into place. replace_file_atomically picks
 * an unused name, has write_and_sync create, fill, flush and close the file, and then renames it
 * over the target. The order matters: the contents are flushed before the rename makes them
 * visible under the real name. Errors up to and including the rename are returned, and the folder
 * flush that follows is done on a best-effort basis.
 */
#include "runtime/services/window_state/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace pavo::runtime::window_state {
namespace {

    std::unexpected<Error> system_failure(std::string what, int error_number)
    {
        return fail(std::move(what) + ": " + std::strerror(error_number));
    }

    // Closes on every path, and keeps the first error of a failed close.
    class FileDescriptor {
    public:
        explicit FileDescriptor(int fd)
            : m_fd(fd)
        {
        }
        ~FileDescriptor()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        FileDescriptor(FileDescriptor const&) = delete;
        FileDescriptor& operator=(FileDescriptor const&) = delete;

        int get() const { return m_fd; }
        int close()
        {
            int const result = ::close(m_fd);
            // Cleared even when close fails, so that the destructor does not close a number that
            // may by then belong to another file.
            m_fd = -1;
            return result;
        }

    private:
        int m_fd;
    };

    Result<void> write_all(int fd, std::string_view contents)
    {
        while (!contents.empty()) {
            // write may take only part of the data; the loop drops what was written and continues
            // with the rest.
            ssize_t const written = ::write(fd, contents.data(), contents.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return system_failure("cannot write the state file", errno);
            }
            contents.remove_prefix(static_cast<std::size_t>(written));
        }
        return {};
    }

    Result<void> write_and_sync(std::filesystem::path const& temporary, std::string_view contents)
    {
        // O_EXCL makes the open fail if the name was taken after unused_temporary_name looked,
        // instead of writing into a file that exists.
        FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (file.get() < 0)
            return system_failure("cannot create " + temporary.string(), errno);
        if (auto r = write_all(file.get(), contents); !r)
            return r;
        if (::fsync(file.get()) != 0)
            return system_failure("cannot flush the state file", errno);
        // Closed by hand because close can still report a write error, which the destructor would
        // discard.
        if (file.close() != 0)
            return system_failure("cannot close the state file", errno);
        return {};
    }

    // Names the temporary file after the process so that two instances (which
    // the single-instance guard should prevent anyway) never share one.
    Result<std::filesystem::path> unused_temporary_name(std::filesystem::path const& path)
    {
        for (unsigned attempt = 0; attempt < 100; ++attempt) {
            // The suffix is added to the whole file name, which keeps the candidate in the
            // target's folder and so lets rename work within one file system. For process 4242,
            // state.json first gives state.json.tmp-4242-0.
            std::filesystem::path candidate = path;
            candidate += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
            struct stat info { };
            // Only ENOENT counts as free. lstat does not follow links, so a dangling symbolic link
            // counts as taken.
            if (::lstat(candidate.c_str(), &info) != 0 && errno == ENOENT)
                return candidate;
        }
        return fail("no free temporary name next to " + path.string());
    }

} // namespace

Result<void> replace_file_atomically(std::filesystem::path const& path, std::string_view contents)
{
    auto const temporary = unused_temporary_name(path);
    if (!temporary)
        return std::unexpected(temporary.error());
    if (auto r = write_and_sync(*temporary, contents); !r) {
        ::unlink(temporary->c_str());
        return r;
    }
    if (::rename(temporary->c_str(), path.c_str()) != 0) {
        // Saved before unlink, which may overwrite errno.
        int const error_number = errno;
        ::unlink(temporary->c_str());
        return system_failure("cannot replace " + path.string(), error_number);
    }
    // The rename itself lives in the folder; without this a power loss could
    // bring back the old name.
    std::filesystem::path const folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // By now the new file is in place, so a folder that cannot be opened or flushed does not turn
    // the result into a failure.
    if (directory.get() >= 0)
        ::fsync(directory.get());
    return {};
}

} // namespace pavo::runtime::window_state
