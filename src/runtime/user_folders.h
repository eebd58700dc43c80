#pragma once

#include "runtime/result.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pavo::runtime {

// The folders a desktop keeps for its user and for installed programs.
enum class Folder {
    Audio,
    Cache,
    Config,
    Data,
    LocalData,
    Document,
    Download,
    Picture,
    Public,
    Video,
    Desktop,
    Executable,
    Font,
    Home,
    Runtime,
    State,
    Template,
    Temp,
    // Where the running program's installed data lies.
    Resource,
};

// What the freedesktop folder rules read: the process's environment, the
// home the user database gives when HOME says nothing, and the program file.
struct FolderEnvironment {
    std::function<std::optional<std::string>(std::string_view)> variable;
    std::optional<std::filesystem::path> account_home;
    std::filesystem::path program;

    static FolderEnvironment of_this_process();
};

// The folder by the XDG Base Directory rules (an XDG_*_HOME variable when it
// holds an absolute path, else its default under the home), the user folders
// of `user-dirs.dirs` in the configuration folder, and <prefix>/share/<program>
// for the program's data, where <prefix> holds the program's bin folder. A
// folder the desktop does not define (no runtime folder, no such user folder,
// no home) is an error that says so.
Result<std::filesystem::path> freedesktop_folder(Folder folder, FolderEnvironment const& environment);

} // namespace pavo::runtime
