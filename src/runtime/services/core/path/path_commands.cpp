/*
 * Reads typed arguments out of a Call and hands them to the text functions of posix_path.h, or to
 * PathService::directory for a folder asked for by name. Each handler returns the error of the
 * first argument that cannot be read, so the path functions run on complete arguments only. The
 * table near the end binds command names to handlers at compile time, and PathService::commands
 * gives it out.
 */
#include "runtime/bridge/command.h"
#include "runtime/services/core/path/path_service.h"
#include "runtime/services/core/path/posix_path.h"

#include <filesystem>

namespace pavo::runtime::path {
namespace {

    using bridge::Call;
    using bridge::Reply;

    // A folder followed by a path the page gives, joined as `join` does.
    Reply resolve_directory(PathService&, Call const& call)
    {
        auto directory = call.required<std::string>("directory");
        if (!directory)
            return std::unexpected(directory.error());
        auto path = call.optional<std::string>("path");
        if (!path)
            return std::unexpected(path.error());
        auto folder = PathService::directory(call.app(), *directory);
        if (!folder)
            return std::unexpected(folder.error());
        // Without a path the folder's text goes out as PathService::directory built it, not
        // normalized.
        if (!*path)
            return *folder;
        // An absolute second path does not restart at the root: folder "/d" and path "/x" make
        // "/d//x", which normalizes to "/d/x".
        return join({ *folder, **path });
    }

    // Relative parts are resolved against the program's working folder.
    Reply resolve_paths(PathService&, Call const& call)
    {
        auto paths = call.required<std::vector<std::string>>("paths");
        if (!paths)
            return std::unexpected(paths.error());
        // The error_code overload reports a lost working folder instead of throwing. "/" then
        // takes its place, so "b" still resolves to an absolute path, "/b".
        std::error_code error;
        auto cwd = std::filesystem::current_path(error);
        return resolve(*paths, error ? std::string("/") : cwd.string());
    }

    Reply join_paths(PathService&, Call const& call)
    {
        auto paths = call.required<std::vector<std::string>>("paths");
        if (!paths)
            return std::unexpected(paths.error());
        return join(*paths);
    }

    // A command of one `path` argument.
    template<auto F> Reply of_path(PathService&, Call const& call)
    {
        auto path = call.required<std::string>("path");
        if (!path)
            return std::unexpected(path.error());
        // F gets a view into `path`, which dies on return, so F must return a value of its own, as
        // the wrappers below do.
        return F(*path);
    }

    Reply base_name(PathService&, Call const& call)
    {
        auto path = call.required<std::string>("path");
        if (!path)
            return std::unexpected(path.error());
        auto ext = call.optional<std::string>("ext");
        if (!ext)
            return std::unexpected(ext.error());
        // A missing `ext` becomes the empty suffix, which strips nothing.
        return basename(*path, ext->value_or(""));
    }

    template<Reply (*F)(PathService&, Call const&)> constexpr auto row = bridge::adapt<PathService, F>;

    std::string normalize_text(std::string_view path)
    {
        return normalize(path);
    }
    std::string dirname_text(std::string_view path)
    {
        return dirname(path);
    }
    std::string extname_text(std::string_view path)
    {
        return extname(path);
    }
    bool is_absolute_text(std::string_view path)
    {
        return is_absolute(path);
    }

    constexpr bridge::Command table[] = {
        { "basename", row<base_name> },
        { "dirname", row<of_path<dirname_text>> },
        { "extname", row<of_path<extname_text>> },
        { "is_absolute", row<of_path<is_absolute_text>> },
        { "join", row<join_paths> },
        { "normalize", row<of_path<normalize_text>> },
        { "resolve", row<resolve_paths> },
        { "resolve_directory", row<resolve_directory> },
    };

} // namespace

std::span<bridge::Command const> PathService::commands() const
{
    // The table has static storage, so the span stays valid whatever happens to the service.
    return table;
}

} // namespace pavo::runtime::path
