/*
 * Decides which paths a page may have shown in the file manager. user_folders resolves the
 * desktop's folders, and revealable_paths resolves each requested path and accepts it if it was
 * handed over or lies in one of the folders it is given. Both sides are compared with links
 * resolved, so the test is on real locations, not on spelling.
 */
#include "runtime/services/opener/revealable.h"

#include "runtime/platform.h"
#include "runtime/user_folders.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>

namespace pavo::runtime::opener {

std::string not_revealable(std::string const& path)
{
    return "cannot show " + path + ": a page shows only files handed to it and items in the user's folders";
}

std::string too_many_to_reveal()
{
    return "at most " + std::to_string(max_revealed_items) + " items can be shown at once";
}

std::vector<std::filesystem::path> user_folders(Platform const& platform)
{
    std::error_code error;
    auto const home_folder = platform.folder(Folder::Home);
    auto const home = home_folder ? std::filesystem::weakly_canonical(*home_folder, error) : std::filesystem::path();
    std::vector<std::filesystem::path> folders;
    for (auto const kind : { Folder::Desktop, Folder::Document, Folder::Download, Folder::Audio, Folder::Picture,
             Folder::Public, Folder::Template, Folder::Video }) {
        auto const folder = platform.folder(kind);
        if (!folder)
            continue;
        // The weak form accepts a folder that does not exist yet, and each call resets `error`, so
        // one failure skips just its own folder.
        auto resolved = std::filesystem::weakly_canonical(*folder, error);
        // A desktop that names the home folder itself as one of these (some
        // do, for the desktop) would open all of it.
        if (error || !resolved.is_absolute() || (!home.empty() && is_within(home, resolved)))
            continue;
        folders.push_back(std::move(resolved));
    }
    return folders;
}

Result<std::vector<std::filesystem::path>> revealable_paths(
    std::vector<std::string> const& paths, HandedFiles const& handed, std::vector<std::filesystem::path> const& folders)
{
    // Checked before any path is resolved: 100 items pass, 101 fail without touching the disk.
    if (paths.size() > max_revealed_items)
        return fail(too_many_to_reveal());
    std::vector<std::filesystem::path> resolved;
    resolved.reserve(paths.size());
    for (auto const& text : paths) {
        // The system reads a path up to its first NUL: what follows would be
        // silently dropped, and a different file shown.
        if (text.find('\0') != std::string::npos)
            return fail(std::generic_category().message(EINVAL));
        // With a null buffer realpath allocates the result with malloc, hence free as the deleter.
        // A link in a user folder that points to /etc/hosts comes back as /etc/hosts and is judged
        // as that.
        std::unique_ptr<char, decltype(&std::free)> path(::realpath(text.c_str(), nullptr), &std::free);
        if (!path)
            return fail(not_revealable(text));
        std::filesystem::path item(path.get());
        bool const allowed = handed.contains(item)
            || std::ranges::any_of(folders, [&](auto const& folder) { return is_within(item, folder); });
        if (!allowed)
            return fail(not_revealable(text));
        resolved.push_back(std::move(item));
    }
    return resolved;
}

} // namespace pavo::runtime::opener
