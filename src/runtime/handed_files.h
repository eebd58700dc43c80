#pragma once

#include <filesystem>
#include <mutex>
#include <set>

namespace pavo::runtime {

// The files the user gave the page in this run: dropped on the window, or
// saved there by a download. A page may read or show these and nothing else
// of the user's disk, so that a script injected into it learns nothing of
// what the user did not hand over. A dropped folder hands over what it holds.
// Safe from any thread: commands that read files run on workers.
class HandedFiles {
public:
    // Paths are kept as the system resolves them, so that another spelling
    // of the same file (a "..", a link) is recognised and one of another
    // file is not.
    void add(std::filesystem::path const& path);

    // Whether `resolved`, an absolute path with no link, ".." or "." left in
    // it, is a handed file or lies inside a handed folder.
    bool contains(std::filesystem::path const& resolved) const;

private:
    mutable std::mutex m_mutex;
    std::set<std::filesystem::path> m_paths;
};

// Whether `resolved` is `folder` or lies inside it; both absolute and resolved.
bool is_within(std::filesystem::path const& resolved, std::filesystem::path const& folder);

} // namespace pavo::runtime
