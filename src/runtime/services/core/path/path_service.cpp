/*
 * Turns a folder name given by the page into a path text. The name selects a row of
 * directory_names, the platform supplies the base folder for that row, and the row's scope decides
 * what is appended from the application's configuration. An unknown name and a folder the platform
 * cannot supply both come back as errors that repeat the name. The path is only composed here, so
 * a successful answer does not mean that the folder exists.
 */
#include "runtime/services/core/path/path_service.h"

#include "config/shell_context.h"
#include "runtime/app.h"
#include "runtime/platform.h"

#include <algorithm>
#include <array>
#include <optional>

namespace pavo::runtime::path {
namespace {

    // The application's own folders are its bundle identifier's folder inside
    // a desktop folder, and its logs a folder inside that.
    enum class Scope { Desktop, Application, ApplicationLogs };

    // One name the page may use. The base folder alone does not tell rows apart: "data" and
    // "appData" both start from Folder::Data and differ in scope.
    struct DirectoryName {
        std::string_view name;
        Folder folder;
        Scope scope;
    };

    constexpr std::array directory_names {
        DirectoryName { "appCache", Folder::Cache, Scope::Application },
        DirectoryName { "appConfig", Folder::Config, Scope::Application },
        DirectoryName { "appData", Folder::Data, Scope::Application },
        DirectoryName { "appLocalData", Folder::LocalData, Scope::Application },
        DirectoryName { "appLog", Folder::State, Scope::ApplicationLogs },
        DirectoryName { "audio", Folder::Audio, Scope::Desktop },
        DirectoryName { "cache", Folder::Cache, Scope::Desktop },
        DirectoryName { "config", Folder::Config, Scope::Desktop },
        DirectoryName { "data", Folder::Data, Scope::Desktop },
        DirectoryName { "desktop", Folder::Desktop, Scope::Desktop },
        DirectoryName { "document", Folder::Document, Scope::Desktop },
        DirectoryName { "download", Folder::Download, Scope::Desktop },
        DirectoryName { "executable", Folder::Executable, Scope::Desktop },
        DirectoryName { "font", Folder::Font, Scope::Desktop },
        DirectoryName { "home", Folder::Home, Scope::Desktop },
        DirectoryName { "localData", Folder::LocalData, Scope::Desktop },
        DirectoryName { "picture", Folder::Picture, Scope::Desktop },
        DirectoryName { "public", Folder::Public, Scope::Desktop },
        DirectoryName { "resource", Folder::Resource, Scope::Desktop },
        DirectoryName { "runtime", Folder::Runtime, Scope::Desktop },
        DirectoryName { "temp", Folder::Temp, Scope::Desktop },
        DirectoryName { "template", Folder::Template, Scope::Desktop },
        DirectoryName { "video", Folder::Video, Scope::Desktop },
    };

    // Built from the table itself, so the error text follows when a row is added or removed.
    std::string known_names()
    {
        std::string names;
        for (auto const& entry : directory_names) {
            if (!names.empty())
                names += ", ";
            names += entry.name;
        }
        return names;
    }

} // namespace

Result<std::string> PathService::directory(App& app, std::string_view name)
{
    // The comparison is exact and case-sensitive: "appdata" is unknown.
    auto const entry = std::ranges::find(directory_names, name, &DirectoryName::name);
    if (entry == directory_names.end())
        return fail("unknown directory \"" + std::string(name) + "\"; the directories are " + known_names());
    auto folder = app.platform().folder(entry->folder);
    if (!folder)
        return fail("no " + std::string(name) + " directory: " + folder.error().message);
    std::filesystem::path result = std::move(*folder);
    std::string const& identifier = app.context().config.identifier;
    // With base "/s" and identifier "org.demo", an Application row gives "/s/org.demo" and an
    // ApplicationLogs row "/s/org.demo/logs". The identifier must be a relative name, because
    // appending an absolute path with /= replaces what stands before it. The logs step comes
    // second since it builds on this one.
    if (entry->scope != Scope::Desktop)
        result /= identifier;
    if (entry->scope == Scope::ApplicationLogs)
        result /= "logs";
    return result.string();
}

} // namespace pavo::runtime::path
