/*
 * Resolves folders with freedesktop_folder from an environment made up by the test, not the one of
 * the process. Desktop holds that environment: variables, account home, program path and a
 * temporary root for user-dirs.dirs. A test sets those fields, then asks Desktop::folder, which
 * turns a path or an error into one string to compare. The environment is built anew for each
 * question, so a field changed between two questions counts for the second.
 */
#include "runtime/user_folders.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>

namespace pavo::runtime {
namespace {

    namespace fs = std::filesystem;

    // The environment a test controls: its variables, the account's home, and
    // a user-dirs.dirs in the configuration folder when the test writes one.
    struct Desktop {
        test::TempDir root;
        // The transparent std::less<> lets find take a string_view without building a string
        // first.
        std::map<std::string, std::string, std::less<>> variables;
        std::optional<fs::path> account_home;
        fs::path program = "/opt/pavo/bin/pavo-desktop";

        // The lookup function keeps a pointer to this Desktop, so the result must not outlive it.
        FolderEnvironment environment() const
        {
            return { [this](std::string_view name) -> std::optional<std::string> {
                        auto found = variables.find(name);
                        // Unset and empty stay distinct: a variable set to "" is returned as an
                        // empty string, not as nullopt.
                        if (found == variables.end())
                            return std::nullopt;
                        return found->second;
                    },
                account_home, program };
        }

        // Errors get the prefix "error: ", so a single column in a case table can expect either a
        // path or a refusal.
        std::string folder(Folder folder) const
        {
            auto found = freedesktop_folder(folder, environment());
            return found ? found->string() : "error: " + found.error().message;
        }

        // The file is found only if the test also points XDG_CONFIG_HOME at the config folder
        // under root.
        void user_dirs(std::string const& text) const
        {
            fs::create_directories(root.path() / "config");
            test::write_file(root.path() / "config" / "user-dirs.dirs", text);
        }
    };

    // Each row is tried with its variable unset, then with values that must be ignored, then with
    // an absolute path that must win. Runtime is the row without a fallback: lacking a usable
    // variable it is an error, not a folder under the home.
    TEST(UserFolders, BaseFoldersFollowTheirVariablesElseTheHome)
    {
        Desktop desktop;
        desktop.variables = { { "HOME", "/home/ada" } };
        struct Case {
            Folder folder;
            std::string defaulted;
            std::string_view variable;
            std::string set;
        };
        for (auto const& c : std::vector<Case> {
                 { Folder::Config, "/home/ada/.config", "XDG_CONFIG_HOME", "/x/config" },
                 { Folder::Data, "/home/ada/.local/share", "XDG_DATA_HOME", "/x/data" },
                 { Folder::LocalData, "/home/ada/.local/share", "XDG_DATA_HOME", "/x/data" },
                 { Folder::Cache, "/home/ada/.cache", "XDG_CACHE_HOME", "/x/cache" },
                 { Folder::State, "/home/ada/.local/state", "XDG_STATE_HOME", "/x/state" },
                 { Folder::Executable, "/home/ada/.local/bin", "XDG_BIN_HOME", "/x/bin" },
                 { Folder::Temp, "/tmp", "TMPDIR", "/x/tmp" },
                 { Folder::Runtime, "error: the desktop defines no runtime folder", "XDG_RUNTIME_DIR", "/run/user/7" },
                 { Folder::Home, "/home/ada", "HOME", "/x/home" },
             }) {
            SCOPED_TRACE(c.variable);
            EXPECT_EQ(desktop.folder(c.folder), c.defaulted);
            // A relative or empty value is not a folder the rules accept.
            for (std::string ignored : { "", "relative/path", "~/x" }) {
                // HOME is the base of the other defaults and already has an entry in the list
                // below. A map built from a list keeps the first of two equal keys, so the ignored
                // value would not even be set.
                if (c.variable == "HOME")
                    break;
                Desktop set;
                set.variables = { { "HOME", "/home/ada" }, { std::string(c.variable), ignored } };
                EXPECT_EQ(set.folder(c.folder), c.defaulted) << '"' << ignored << '"';
            }
            Desktop set;
            set.variables = { { "HOME", "/home/ada" } };
            // Assigned after the list, so that in the HOME row /x/home replaces /home/ada instead
            // of being dropped as a duplicate key.
            set.variables[std::string(c.variable)] = c.set;
            EXPECT_EQ(set.folder(c.folder), c.set);
        }
        // The fonts are a folder of the data folder, wherever that is.
        EXPECT_EQ(desktop.folder(Folder::Font), "/home/ada/.local/share/fonts");
        Desktop moved;
        moved.variables = { { "HOME", "/home/ada" }, { "XDG_DATA_HOME", "/x/data" } };
        EXPECT_EQ(moved.folder(Folder::Font), "/x/data/fonts");
    }

    TEST(UserFolders, TheHomeComesFromTheAccountWhenTheVariableSaysNothing)
    {
        Desktop desktop;
        desktop.account_home = "/var/lib/ada";
        EXPECT_EQ(desktop.folder(Folder::Home), "/var/lib/ada");
        EXPECT_EQ(desktop.folder(Folder::Cache), "/var/lib/ada/.cache");
        // A relative HOME counts as no HOME, so the account's home is used again.
        desktop.variables = { { "HOME", "relative" } };
        EXPECT_EQ(desktop.folder(Folder::Home), "/var/lib/ada");

        Desktop homeless;
        EXPECT_EQ(homeless.folder(Folder::Home), "error: the user has no home folder");
        EXPECT_EQ(homeless.folder(Folder::Config), "error: the user has no home folder");
        // An absolute variable needs no home.
        homeless.variables = { { "XDG_CONFIG_HOME", "/etc/ada" } };
        EXPECT_EQ(homeless.folder(Folder::Config), "/etc/ada");
        // The configuration folder is known here, so the refusal is about the undefined download
        // folder and not about the missing home.
        EXPECT_EQ(homeless.folder(Folder::Download), "error: the desktop defines no download folder");
    }

    TEST(UserFolders, UserFoldersComeFromUserDirsInTheConfigurationFolder)
    {
        Desktop desktop;
        desktop.variables = { { "HOME", "/home/ada" }, { "XDG_CONFIG_HOME", desktop.root.path("config") } };
        // Spaces before a key are allowed, $HOME is replaced, a double slash becomes one, and \"
        // inside the quotes stands for a plain quote. The commented download line comes after the
        // real one: if it were read it would win, and Download would be /home/ada/old.
        desktop.user_dirs(R"(# written by xdg-user-dirs-update
XDG_DESKTOP_DIR="$HOME/Bureau"
XDG_DOWNLOAD_DIR="$HOME/Téléchargements"
  XDG_TEMPLATES_DIR="$HOME//Modèles"
XDG_PUBLICSHARE_DIR="/srv/public"
XDG_DOCUMENTS_DIR="$HOME/My \"Docs\""
XDG_MUSIC_DIR="$HOME"
XDG_PICTURES_DIR="$HOME/"
XDG_VIDEOS_DIR=Videos
#XDG_DOWNLOAD_DIR="$HOME/old"
XDG_DESKTOP_DIR="$HOME/Desktop"
)");
        struct Case {
            Folder folder;
            std::string expected;
        };
        for (auto const& c : std::vector<Case> {
                 // The last line for a key wins, as a shell sourcing the file sees it.
                 { Folder::Desktop, "/home/ada/Desktop" },
                 { Folder::Download, "/home/ada/Téléchargements" },
                 { Folder::Template, "/home/ada/Modèles" },
                 { Folder::Public, "/srv/public" },
                 { Folder::Document, "/home/ada/My \"Docs\"" },
                 // Set to the home itself, a folder is turned off.
                 { Folder::Audio, "error: the desktop defines no audio folder" },
                 { Folder::Picture, "error: the desktop defines no picture folder" },
                 // Not quoted: not a value the file's format allows.
                 { Folder::Video, "error: the desktop defines no video folder" },
             }) {
            // Prints the folder's number in the enumeration, which identifies the failing row.
            SCOPED_TRACE(static_cast<int>(c.folder));
            EXPECT_EQ(desktop.folder(c.folder), c.expected);
        }

        Desktop without_file;
        // The folder none is not created, so there is no user-dirs.dirs to read; that is an
        // undefined folder, not an error of its own.
        without_file.variables = { { "HOME", "/home/ada" }, { "XDG_CONFIG_HOME", without_file.root.path("none") } };
        EXPECT_EQ(without_file.folder(Folder::Download), "error: the desktop defines no download folder");
    }

    // From /opt/pavo/bin/pavo-desktop the file name and bin are dropped and share/pavo-desktop is
    // added. No home or variable is set, so this folder depends on the program's path alone. An
    // empty path means the program was not found, which is an error.
    TEST(UserFolders, TheProgramsDataLiesBesideItsBinFolder)
    {
        Desktop desktop;
        EXPECT_EQ(desktop.folder(Folder::Resource), "/opt/pavo/share/pavo-desktop");
        desktop.program = "/usr/bin/pavo-desktop";
        EXPECT_EQ(desktop.folder(Folder::Resource), "/usr/share/pavo-desktop");
        desktop.program.clear();
        EXPECT_EQ(desktop.folder(Folder::Resource), "error: the program's own file cannot be found");
    }

} // namespace
} // namespace pavo::runtime
