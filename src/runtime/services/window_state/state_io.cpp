/*
 * Moves the whole state map between memory and one file on disk. Loading gathers the complete text
 * before the parser sees any of it, so a read that fails halfway gives an error and not a
 * shortened map. Saving makes the folder first, then hands the finished text to the atomic
 * replacement.
 */
#include "runtime/services/window_state/state_io.h"

#include "runtime/services/window_state/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>

namespace pavo::runtime::window_state {
namespace {

    // Plain reads rather than a stream: a stream throws from inside when the
    // path is a folder, and setup must never throw.
    std::optional<std::string> read_whole_file(std::filesystem::path const& path)
    {
        int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return std::nullopt;
        std::string text;
        char buffer[16384];
        for (;;) {
            ssize_t const got = ::read(fd, buffer, sizeof buffer);
            // A signal can interrupt a read before any byte arrives; that is no failure, so the
            // loop asks again.
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                ::close(fd);
                // Zero means end of file, so an empty file gives an empty string, not nullopt.
                if (got < 0)
                    return std::nullopt;
                return text;
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }

} // namespace

std::expected<StateMap, LoadError> load_state_file(std::filesystem::path const& path)
{
    auto const text = read_whole_file(path);
    if (!text)
        return std::unexpected(LoadError::Unreadable);
    return parse_state_file(*text);
}

Result<void> save_state_file(std::filesystem::path const& path, StateMap const& states)
{
    // A bare file name has no parent path, so there is no folder to make.
    if (path.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error)
            return fail("cannot create " + path.parent_path().string() + ": " + error.message());
    }
    return replace_file_atomically(path, format_state_file(states));
}

} // namespace pavo::runtime::window_state
