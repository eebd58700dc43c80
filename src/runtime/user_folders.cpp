/*
 * Turns a folder kind into a path from three inputs gathered in a FolderEnvironment: variable
 * lookup, account home and program path. Most kinds go through base(), which takes an absolute
 * variable or a default under home(); the user's media and desktop kinds go through user_folder(),
 * which reads user-dirs.dirs on each call. Nothing is cached, and no path is created or checked
 * for existence. Failures come back as values, so a caller must test the result before using it.
 */
#include "runtime/user_folders.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace pavo::runtime {
namespace {

    namespace fs = std::filesystem;

    // Supplies the word for the error text in user_folder(); no path is built from it.
    std::string_view folder_word(Folder folder)
    {
        switch (folder) {
        case Folder::Audio:
            return "audio";
        case Folder::Cache:
            return "cache";
        case Folder::Config:
            return "config";
        case Folder::Data:
            return "data";
        case Folder::LocalData:
            return "local data";
        case Folder::Document:
            return "document";
        case Folder::Download:
            return "download";
        case Folder::Picture:
            return "picture";
        case Folder::Public:
            return "public";
        case Folder::Video:
            return "video";
        case Folder::Desktop:
            return "desktop";
        case Folder::Executable:
            return "executable";
        case Folder::Font:
            return "font";
        case Folder::Home:
            return "home";
        case Folder::Runtime:
            return "runtime";
        case Folder::State:
            return "state";
        case Folder::Template:
            return "template";
        case Folder::Temp:
            return "temporary";
        case Folder::Resource:
            return "resource";
        }
        // Reached only by a value outside the enumerators, since the switch names each of them.
        return "unknown";
    }

    // The base folder rules ignore a relative value: it would depend on
    // wherever the program was started.
    std::optional<fs::path> absolute_variable(FolderEnvironment const& environment, std::string_view name)
    {
        // Calling an empty std::function would throw, so an environment without a lookup counts as
        // one with no variables set.
        auto value = environment.variable ? environment.variable(name) : std::nullopt;
        if (!value || value->empty() || value->front() != '/')
            return std::nullopt;
        return fs::path(*value);
    }

    // HOME wins over the account's home, but only when it is absolute: HOME="me" falls through to
    // account_home. The result is empty when neither gives one.
    std::optional<fs::path> home(FolderEnvironment const& environment)
    {
        if (auto from_variable = absolute_variable(environment, "HOME"))
            return from_variable;
        return environment.account_home;
    }

    // With XDG_CACHE_HOME="/c" the cache folder is /c; with "c" or nothing it is .cache under the
    // home. A missing home is an error only in the second case, as a usable variable returns
    // before the home is looked up.
    Result<fs::path> base(FolderEnvironment const& environment, std::string_view variable, fs::path const& under_home)
    {
        if (auto set = absolute_variable(environment, variable))
            return *set;
        auto const user_home = home(environment);
        if (!user_home)
            return fail("the user has no home folder");
        return *user_home / under_home;
    }

    // One value of user-dirs.dirs: a double-quoted text that starts with
    // "$HOME/" or "/", with backslash escapes.
    std::optional<fs::path> user_dirs_value(std::string_view text, fs::path const& user_home)
    {
        // The size test keeps a lone quote from passing as both the opening and the closing one.
        if (text.size() < 2 || text.front() != '"' || text.back() != '"')
            return std::nullopt;
        text = text.substr(1, text.size() - 2);
        std::string value;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A backslash is dropped and the character after it kept as it is, so \" gives a
            // quote. A backslash at the very end has nothing to escape and stays.
            if (text[i] == '\\' && i + 1 < text.size())
                ++i;
            value += text[i];
        }
        if (value.starts_with("$HOME")) {
            auto rest = std::string_view(value).substr(5);
            // "$HOME" alone is how a user turns a folder off.
            if (rest.find_first_not_of('/') == std::string_view::npos)
                return std::nullopt;
            // Refuses a longer name that merely begins the same way, such as "$HOMES/x".
            if (rest.front() != '/')
                return std::nullopt;
            // The leading slashes must go: joining a path with an absolute one discards the left
            // side. "$HOME//Music" leaves "Music", which lands under user_home.
            return user_home / rest.substr(rest.find_first_not_of('/'));
        }
        if (value.empty() || value.front() != '/')
            return std::nullopt;
        return fs::path(value);
    }

    // Scans the file for lines of the form key="value". A file that cannot be opened yields no
    // lines, so it ends in the same error as a missing key.
    Result<fs::path> user_folder(FolderEnvironment const& environment, std::string_view key, Folder folder)
    {
        auto const not_defined
            = [&] { return fail("the desktop defines no " + std::string(folder_word(folder)) + " folder"); };
        auto const user_home = home(environment);
        auto const config = base(environment, "XDG_CONFIG_HOME", ".config");
        if (!user_home || !config)
            return not_defined();
        std::ifstream file(*config / "user-dirs.dirs");
        std::optional<fs::path> found;
        std::string line;
        while (std::getline(file, line)) {
            std::string_view entry(line);
            auto const start = entry.find_first_not_of(" \t");
            if (start == std::string_view::npos || entry[start] == '#')
                continue;
            // After the indent is removed, the text before the first '=' must equal the key
            // exactly; a space before the '=' makes the line not match.
            entry.remove_prefix(start);
            auto const equals = entry.find('=');
            if (equals == std::string_view::npos || entry.substr(0, equals) != key)
                continue;
            auto value = entry.substr(equals + 1);
            // For a value of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0,
            // which leaves an empty text that user_dirs_value() refuses. The '\r' covers files
            // with CRLF line ends.
            value = value.substr(0, value.find_last_not_of(" \t\r") + 1);
            // The last line for a key wins, as the shell that sources the file sees it.
            found = user_dirs_value(value, *user_home);
        }
        // An unusable last line also clears an earlier good one, so a folder turned off further
        // down counts as not defined.
        if (!found)
            return not_defined();
        return *found;
    }

} // namespace

// Variables are looked up at each call of the lambda, while the account home and the program path
// are read once, here.
FolderEnvironment FolderEnvironment::of_this_process()
{
    FolderEnvironment environment;
    environment.variable = [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminated string, which a string_view does not promise, hence the copy.
        char const* value = std::getenv(std::string(name).c_str());
        if (!value)
            return std::nullopt;
        return std::string(value);
    };
    // The strings in `entry` point into this buffer, so it must live until pw_dir has been copied
    // into a path.
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* result = nullptr;
    // getpwuid_r returns 0 with a null result when the user has no entry, so both are tested. On
    // failure account_home stays empty.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir
        && result->pw_dir[0] == '/')
        environment.account_home = fs::path(result->pw_dir);
    // With an error_code, a failed read gives an empty path instead of throwing; the Resource case
    // then reports it.
    std::error_code error;
    environment.program = fs::read_symlink("/proc/self/exe", error);
    return environment;
}

Result<fs::path> freedesktop_folder(Folder folder, FolderEnvironment const& environment)
{
    switch (folder) {
    case Folder::Cache:
        return base(environment, "XDG_CACHE_HOME", ".cache");
    case Folder::Config:
        return base(environment, "XDG_CONFIG_HOME", ".config");
    case Folder::Data:
    case Folder::LocalData:
        return base(environment, "XDG_DATA_HOME", ".local/share");
    case Folder::State:
        return base(environment, "XDG_STATE_HOME", ".local/state");
    case Folder::Font: {
        // Fonts follow the data folder: XDG_DATA_HOME="/d" gives /d/fonts. An error from base() is
        // passed on unchanged.
        auto data = base(environment, "XDG_DATA_HOME", ".local/share");
        if (!data)
            return data;
        return *data / "fonts";
    }
    case Folder::Executable:
        return base(environment, "XDG_BIN_HOME", ".local/bin");
    case Folder::Home:
        if (auto user_home = home(environment))
            return *user_home;
        return fail("the user has no home folder");
    // There is no fallback under the home here, unlike the other base folders.
    case Folder::Runtime:
        if (auto runtime = absolute_variable(environment, "XDG_RUNTIME_DIR"))
            return *runtime;
        return fail("the desktop defines no runtime folder");
    case Folder::Temp:
        if (auto temp = absolute_variable(environment, "TMPDIR"))
            return *temp;
        return fs::path("/tmp");
    case Folder::Audio:
        return user_folder(environment, "XDG_MUSIC_DIR", folder);
    case Folder::Document:
        return user_folder(environment, "XDG_DOCUMENTS_DIR", folder);
    case Folder::Download:
        return user_folder(environment, "XDG_DOWNLOAD_DIR", folder);
    case Folder::Picture:
        return user_folder(environment, "XDG_PICTURES_DIR", folder);
    case Folder::Public:
        return user_folder(environment, "XDG_PUBLICSHARE_DIR", folder);
    case Folder::Video:
        return user_folder(environment, "XDG_VIDEOS_DIR", folder);
    case Folder::Desktop:
        return user_folder(environment, "XDG_DESKTOP_DIR", folder);
    case Folder::Template:
        return user_folder(environment, "XDG_TEMPLATES_DIR", folder);
    case Folder::Resource: {
        auto const& program = environment.program;
        if (!program.is_absolute() || !program.has_filename())
            return fail("the program's own file cannot be found");
        // The first parent_path() drops the file name and the second its folder: /usr/bin/tool
        // gives /usr/share/tool.
        return program.parent_path().parent_path() / "share" / program.filename();
    }
    }
    return fail("unknown folder");
}

} // namespace pavo::runtime
