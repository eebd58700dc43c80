/*
 * Sends commands by name, with JSON payloads, to PathService through test::run_command and
 * compares the reply or the error message with a table. DesktopApp supplies a fixed set of
 * folders, so results under them do not depend on the machine. The tests cover the named folders,
 * the pure path computations and the exact wording of refusals. Each test builds its own app and
 * service, which all the cases of its table share.
 */
#include "runtime/services/core/path/path_service.h"
#include "support/run_command.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pavo::runtime::path {
namespace {

    using nlohmann::json;

    // A desktop with every folder but the runtime one and the music folder.
    struct DesktopApp : test::FakeApp {
        // A folder missing from this table is one the desktop does not define. The refusal cases
        // for runtime and audio rely on those two staying out of it.
        DesktopApp()
        {
            fake_platform.folders = {
                { Folder::Cache, "/home/ada/.cache" },
                { Folder::Config, "/home/ada/.config" },
                { Folder::Data, "/home/ada/.local/share" },
                { Folder::LocalData, "/home/ada/.local/share" },
                { Folder::State, "/home/ada/.local/state" },
                { Folder::Download, "/home/ada/Téléchargements" },
                { Folder::Home, "/home/ada" },
                { Folder::Resource, "/usr/share/pavo-desktop" },
                { Folder::Temp, "/tmp" },
            };
        }
    };

    // The app names add the identifier to a base folder: appConfig is Config plus ai.pavo.desktop.
    // appLog starts from State and adds logs after the identifier. Plain names such as config give
    // the folder itself.
    TEST(PathService, DirectoriesByNameTheApplicationsUnderItsIdentifier)
    {
        DesktopApp app;
        PathService service;
        struct Case {
            // In nlohmann's braces a list of pairs that each start with a string becomes an
            // object, so { { "directory", "home" } } is {"directory": "home"}.
            json payload;
            std::string result;
        };
        // In the joined cases db/.. cancels out and the double slash shrinks to one, leaving
        // cache/x.json. An absolute /etc does not replace the folder but lands under it, as
        // /tmp/etc. A null or empty path gives the bare folder, with no slash added at its end.
        for (auto const& c : std::vector<Case> {
                 { { { "directory", "appConfig" } }, "/home/ada/.config/ai.pavo.desktop" },
                 { { { "directory", "appData" } }, "/home/ada/.local/share/ai.pavo.desktop" },
                 { { { "directory", "appLocalData" } }, "/home/ada/.local/share/ai.pavo.desktop" },
                 { { { "directory", "appCache" } }, "/home/ada/.cache/ai.pavo.desktop" },
                 { { { "directory", "appLog" } }, "/home/ada/.local/state/ai.pavo.desktop/logs" },
                 { { { "directory", "config" } }, "/home/ada/.config" },
                 { { { "directory", "download" } }, "/home/ada/Téléchargements" },
                 { { { "directory", "resource" } }, "/usr/share/pavo-desktop" },
                 { { { "directory", "home" }, { "path", nullptr } }, "/home/ada" },
                 // A path after the folder is joined to it as `join` does.
                 { { { "directory", "appData" }, { "path", "db/../cache//x.json" } },
                     "/home/ada/.local/share/ai.pavo.desktop/cache/x.json" },
                 { { { "directory", "temp" }, { "path", "/etc" } }, "/tmp/etc" },
                 { { { "directory", "home" }, { "path", "" } }, "/home/ada" },
             }) {
            SCOPED_TRACE(c.payload.dump());
            auto const reply = test::run_command(service, app, "resolve_directory", c.payload);
            // The reply must hold a value before it is dereferenced, hence ASSERT: it ends the
            // test at the first failing case, and the trace above tells which payload that was.
            ASSERT_TRUE(reply.has_value()) << reply.error().message;
            EXPECT_EQ(*reply, c.result);
        }
    }

    TEST(PathService, PathTextsAreComputedAsPosixPathsAre)
    {
        DesktopApp app;
        PathService service;
        struct Case {
            std::string_view command;
            json payload;
            // JSON rather than a string, since is_absolute replies with a boolean.
            json result;
        };
        // A relative path is resolved against the working directory, so that expectation can only
        // be put together at run time.
        auto const cwd = std::filesystem::current_path().string();
        // Joining a, an empty part, ../b and c/ drops the empty part and lets .. cancel a, which
        // leaves b/c/ with its final slash kept. No parts at all give a dot. dirname, by contrast,
        // ignores a final slash: /a/b/ gives /a. extname takes only what follows the last dot,
        // with the dot, so archive.tar.gz gives .gz.
        for (auto const& c : std::vector<Case> {
                 { "normalize", { { "path", "/a//b/./c/../" } }, "/a/b/" },
                 { "join", { { "paths", { "a", "", "../b", "c/" } } }, "b/c/" },
                 { "join", { { "paths", json::array() } }, "." },
                 { "resolve", { { "paths", { "/x", "y", "../z" } } }, "/x/z" },
                 { "resolve", { { "paths", { "rel" } } }, cwd + "/rel" },
                 { "dirname", { { "path", "/a/b/" } }, "/a" },
                 { "basename", { { "path", "/a/archive.tar.gz" }, { "ext", ".gz" } }, "archive.tar" },
                 { "basename", { { "path", "/a/archive.tar.gz" } }, "archive.tar.gz" },
                 { "extname", { { "path", "archive.tar.gz" } }, ".gz" },
                 { "is_absolute", { { "path", "/" } }, true },
                 { "is_absolute", { { "path", "./x" } }, false },
             }) {
            SCOPED_TRACE(c.command);
            auto const reply = test::run_command(service, app, c.command, c.payload);
            ASSERT_TRUE(reply.has_value()) << reply.error().message;
            EXPECT_EQ(*reply, c.result);
        }
    }

    // Messages are compared whole, so a change of wording in the service has to be made here too.
    // Folder names are case-sensitive: AppConfig is refused although appConfig is known. A missing
    // key and a value of the wrong type are worded differently. In a list the offending element is
    // reported, the integer 1 in ["a", 1], while a bare string in place of the list is reported
    // itself.
    TEST(PathService, RefusalsSayWhatWentWrong)
    {
        DesktopApp app;
        PathService service;
        struct Case {
            std::string_view command;
            json payload;
            std::string error;
        };
        for (auto const& c : std::vector<Case> {
                 { "resolve_directory", { { "directory", "AppConfig" } },
                     "unknown directory \"AppConfig\"; the directories are appCache, appConfig, appData, "
                     "appLocalData, appLog, audio, cache, config, data, desktop, document, download, executable, "
                     "font, home, localData, picture, public, resource, runtime, temp, template, video" },
                 { "resolve_directory", { { "directory", "runtime" } },
                     "no runtime directory: the desktop defines no such folder" },
                 { "resolve_directory", { { "directory", "audio" }, { "path", "x" } },
                     "no audio directory: the desktop defines no such folder" },
                 { "resolve_directory", { { "directory", 12 } },
                     "invalid args `directory` for command `resolve_directory`: expected a string, found the "
                     "integer 12" },
                 { "resolve_directory", json::object(), "command resolve_directory missing required key directory" },
                 { "resolve_directory", { { "directory", "home" }, { "path", 1 } },
                     "invalid args `path` for command `resolve_directory`: expected a string, found the integer 1" },
                 { "join", { { "paths", { "a", 1 } } },
                     "invalid args `paths` for command `join`: expected an array of strings, found the integer 1" },
                 { "resolve", { { "paths", "/a" } },
                     "invalid args `paths` for command `resolve`: expected an array of strings, found a string" },
                 { "basename", { { "path", "a" }, { "ext", false } },
                     "invalid args `ext` for command `basename`: expected a string, found a boolean" },
                 { "dirname", json::object(), "command dirname missing required key path" },
             }) {
            SCOPED_TRACE(c.command);
            auto const reply = test::run_command(service, app, c.command, c.payload);
            // On an unexpected success there is no error to read, so the test stops here and
            // prints the reply instead.
            ASSERT_FALSE(reply.has_value()) << reply->dump();
            EXPECT_EQ(reply.error().message, c.error);
        }
    }

} // namespace
} // namespace pavo::runtime::path
