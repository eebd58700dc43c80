#include "runtime/handed_files.h"

#include <algorithm>
#include <system_error>

namespace pavo::runtime {

void HandedFiles::add(std::filesystem::path const& path)
{
    std::error_code error;
    auto resolved = std::filesystem::weakly_canonical(path, error);
    if (error || !resolved.is_absolute())
        return;
    std::scoped_lock lock(m_mutex);
    m_paths.insert(std::move(resolved));
}

bool HandedFiles::contains(std::filesystem::path const& resolved) const
{
    std::scoped_lock lock(m_mutex);
    // A folder sorts before what it holds; few are ever handed over in a run.
    return std::ranges::any_of(m_paths, [&](auto const& handed) { return is_within(resolved, handed); });
}

bool is_within(std::filesystem::path const& resolved, std::filesystem::path const& folder)
{
    auto const rest = std::mismatch(folder.begin(), folder.end(), resolved.begin(), resolved.end()).first;
    // A trailing separator leaves an empty last element in the folder.
    return rest == folder.end() || (std::next(rest) == folder.end() && rest->empty());
}

} // namespace pavo::runtime
