/*
 * Runs the opener's commands against a fake platform that records the URLs opened and the items
 * revealed, and compares those records or the exact error text. One shell context is built for the
 * whole suite and shared by all tests, while the app and the service are new for each test. The
 * service reads time from a clock that the fixture drives. For launch failures, a test switches
 * the fake platform's handlers to refuse.
 */
#include "config/build_shell_context.h"
#include "runtime/services/opener/opener_service.h"
#include "runtime/services/opener/revealable.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace pavo::runtime::opener {
namespace {

    // The context is shared by pointer, so a test that changed it would change it for the tests
    // that follow in the same process. State that belongs to one test goes on `app`, which is
    // rebuilt each time.
    struct OpenerTest : ::testing::Test {
        static void SetUpTestSuite()
        {
            context = std::make_shared<config::ShellContext>(config::build_shell_context());
        }
        static inline std::shared_ptr<config::ShellContext> context;

        OpenerTest()
        {
            // The context has to be in place before `setup` receives the app. Both members already
            // exist here, since member initializers run before the constructor body.
            app.shell_context = context;
            (void)service.setup(app);
        }

        test::FakeApp app;
        // A second passes between any two calls, so that the allowance for URLs
        // opened without a user gesture never holds these tables back.
        OpenerService service { HandoverGate([now = std::make_shared<std::chrono::steady_clock::time_point>()] {
            // Each reading moves the clock on first, so readings give 1 s, 2 s, 3 s and so on. The
            // time sits behind a shared pointer, so copies of this lambda advance one clock, and
            // its const call operator can still change it.
            return *now += std::chrono::seconds(1);
        }) };
    };

    TEST_F(OpenerTest, OpenUrlAdmitsWebMailAndPhoneUrlsWithTheDefaultHandlerOnly)
    {
        struct Case {
            nlohmann::json payload;
            std::optional<std::string> opened; // none: refused with `error`
            std::string error = "";
        };
        // The scheme is matched as written: `HTTPS` in capitals is refused although URL schemes
        // ignore case. Text with an allowed scheme that does not parse gets a different error,
        // about validity. A null `with` counts as absent, but an empty string counts as a named
        // program, so that message ends in "with " and a space. A refusal quotes the text as sent,
        // while an accepted URL is opened in serialized form, so a bare host and port gains a
        // slash.
        for (auto const& c :
            std::vector<Case> {
                { { { "url", "https://example.com/a?b#c" } }, "https://example.com/a?b#c" },
                { { { "url", "http://localhost:3000" } }, "http://localhost:3000/" },
                { { { "url", "mailto:someone@example.com" } }, "mailto:someone@example.com" },
                { { { "url", "tel:+33123456789" } }, "tel:+33123456789" },
                { { { "url", "https://example.com/" }, { "with", nullptr } }, "https://example.com/" },
                // The handler gets the serialized form: no tab or line break for it to read otherwise.
                { { { "url", "https://exa\tmple.com/a\nb" } }, "https://example.com/ab" },
                { { { "url", "file:///etc/passwd" } }, std::nullopt, "Not allowed to open url file:///etc/passwd" },
                { { { "url", "javascript:alert(1)" } }, std::nullopt, "Not allowed to open url javascript:alert(1)" },
                { { { "url", "HTTPS://example.com/" } }, std::nullopt, "Not allowed to open url HTTPS://example.com/" },
                { { { "url", "https://example.com/" }, { "with", "firefox" } }, std::nullopt,
                    "Not allowed to open url https://example.com/ with firefox" },
                { { { "url", "file:///tmp" }, { "with", "" } }, std::nullopt,
                    "Not allowed to open url file:///tmp with " },
                { { { "url", "https://" } }, std::nullopt, "cannot open https://: it is not a valid URL" },
                { { { "url", "https://a b/" } }, std::nullopt, "cannot open https://a b/: it is not a valid URL" },
                { nlohmann::json::object(), std::nullopt, "command open_url missing required key url" },
                { { { "url", 1 } }, std::nullopt,
                    "invalid args `url` for command `open_url`: expected a string, found the integer 1" },
            }) {
            SCOPED_TRACE(c.payload.dump());
            // Clearing before each row lets the accepted rows demand exactly one opened URL and
            // the refused rows demand none.
            app.fake_platform.opened.clear();
            auto const reply = test::run_command(service, app, "open_url", c.payload);
            if (c.opened) {
                ASSERT_TRUE(reply.has_value()) << reply.error().message;
                EXPECT_EQ(*reply, nullptr);
                EXPECT_EQ(app.fake_platform.opened, std::vector { *c.opened });
            } else {
                ASSERT_FALSE(reply.has_value());
                EXPECT_EQ(reply.error().message, c.error);
                EXPECT_TRUE(app.fake_platform.opened.empty());
            }
        }
    }

    TEST_F(OpenerTest, AMailUrlLosesItsAttachmentsBeforeTheMailClientGetsIt)
    {
        struct Case {
            char const* url;
            char const* opened;
        };
        // Field names are compared without regard to case and after percent-decoding, so
        // `%61ttach` is `attach`. When the only field is dropped its question mark goes too, and
        // the remaining fields are joined without a stray `&`. A name ends at the first `=`, so
        // `body=attach=...` is a `body` field and stays whole.
        for (auto const& c : std::vector<Case> {
                 { "mailto:a@pavo.ai?attach=/etc/passwd", "mailto:a@pavo.ai" },
                 { "mailto:a@pavo.ai?subject=Hi&attachment=%2Fetc%2Fshadow&body=x",
                     "mailto:a@pavo.ai?subject=Hi&body=x" },
                 { "mailto:a@pavo.ai?ATTACH=~/.ssh/id_rsa&Attachment=a&cc=b@pavo.ai", "mailto:a@pavo.ai?cc=b@pavo.ai" },
                 // The name percent-encoded, or without a value, is the same field to a mail client.
                 { "mailto:a@pavo.ai?%61ttach=/etc/passwd&subject=Hi", "mailto:a@pavo.ai?subject=Hi" },
                 { "mailto:a@pavo.ai?attach&subject=Hi", "mailto:a@pavo.ai?subject=Hi" },
                 // Names that only look alike stay, as does everything of another scheme.
                 { "mailto:a@pavo.ai?attached=no&body=attach=/etc/passwd",
                     "mailto:a@pavo.ai?attached=no&body=attach=/etc/passwd" },
                 { "mailto:a@pavo.ai?subject=Hi", "mailto:a@pavo.ai?subject=Hi" },
                 { "https://example.com/?attach=/etc/passwd", "https://example.com/?attach=/etc/passwd" },
             }) {
            SCOPED_TRACE(c.url);
            app.fake_platform.opened.clear();
            auto const reply = test::run_command(service, app, "open_url", { { "url", c.url } });
            ASSERT_TRUE(reply.has_value()) << reply.error().message;
            EXPECT_EQ(app.fake_platform.opened, std::vector<std::string> { c.opened });
        }
    }

    TEST_F(OpenerTest, AFailureToLaunchIsTheCommandsError)
    {
        // The platform's own message must come back unchanged as the command's error, with no
        // prefix added.
        app.fake_platform.handlers = test::Handlers::Refuse;
        auto const reply = test::run_command(service, app, "open_url", { { "url", "https://example.com/" } });
        ASSERT_FALSE(reply.has_value());
        EXPECT_EQ(reply.error().message, "no handler for this scheme");
    }

    // A page may show what the user handed it and what lies in the user's own
    // folders, nothing else; and it cannot tell a refused path that exists
    // from one that does not.
    TEST_F(OpenerTest, RevealShowsHandedFilesAndItemsOfTheUsersFoldersOnly)
    {
        test::TempDir dir;
        // The home folder is a subfolder of the temporary directory, so `elsewhere` can exist and
        // still lie outside home.
        auto const home = dir.path() / "home";
        std::filesystem::create_directories(home / "Documents" / "folder");
        std::filesystem::create_directories(home / ".ssh");
        std::filesystem::create_directories(dir.path() / "elsewhere");
        test::write_file(home / "Documents" / "folder" / "report.pdf", "%PDF");
        test::write_file(home / ".ssh" / "id_ed25519", "secret");
        test::write_file(home / "notes.txt", "notes");
        test::write_file(dir.path() / "elsewhere" / "dropped.png", "png");
        // Two links sit in Documents, which may be revealed from: one leads to a file in that
        // folder, the other into `.ssh`. Only by resolving links before deciding can the service
        // accept the first and refuse the second.
        std::filesystem::create_symlink(home / "Documents" / "folder" / "report.pdf", home / "Documents" / "link");
        std::filesystem::create_symlink(home / ".ssh" / "id_ed25519", home / "Documents" / "key-link");
        app.fake_platform.folders[Folder::Home] = home;
        app.fake_platform.folders[Folder::Document] = home / "Documents";
        // Some desktops name the home folder as the desktop: that opens nothing more.
        app.fake_platform.folders[Folder::Desktop] = home;
        // This file lies in none of the user's folders, so being handed over is the one thing that
        // lets it be revealed.
        app.handed_files().add(dir.path() / "elsewhere" / "dropped.png");

        // The expected paths are canonical because the service passes resolved paths on, and the
        // temporary directory may itself be reached through a link. `canonical` fails for a path
        // that does not exist, so this has to follow the creation of the files.
        auto const report = std::filesystem::canonical(home / "Documents" / "folder" / "report.pdf");
        auto const dropped = std::filesystem::canonical(dir.path() / "elsewhere" / "dropped.png");
        // The expected message is built from the path as the page sent it, before links or `..`
        // are resolved, so it does not reveal where a link leads.
        auto const hidden = [](std::filesystem::path const& path) { return not_revealable(path.string()); };
        struct Case {
            std::vector<std::string> paths;
            std::vector<std::filesystem::path> shown; // empty: refused with `error`
            std::string error = "";
        };
        // `notes.txt` lies directly in home and is refused, although home is registered both as
        // Home and as Desktop. Missing files get the same message as existing ones that are
        // refused. The row with a NUL would pass if the path were cut there, since the part before
        // it is the permitted report; it must fail as a whole. One item over the limit is refused
        // even though all are the same permitted path, so repeats count.
        for (auto const& c : std::vector<Case> {
                 { { home / "Documents" / "link" }, { report } },
                 { { (home / "Documents" / "folder" / ".." / "folder" / "." / "report.pdf").string(),
                       (home / "Documents" / "folder").string() + "/", dropped.string() },
                     { report, report.parent_path(), dropped } },
                 { { home / ".ssh" / "id_ed25519" }, {}, hidden(home / ".ssh" / "id_ed25519") },
                 { { home / "Documents" / "key-link" }, {}, hidden(home / "Documents" / "key-link") },
                 { { (home / "Documents" / ".." / ".ssh").string() }, {}, hidden(home / "Documents" / ".." / ".ssh") },
                 { { home / "notes.txt" }, {}, hidden(home / "notes.txt") },
                 { { home / "Documents" / "missing.txt" }, {}, hidden(home / "Documents" / "missing.txt") },
                 { { "/etc/shadow" }, {}, hidden("/etc/shadow") },
                 { { "/etc/no-such-file" }, {}, hidden("/etc/no-such-file") },
                 { { "/" }, {}, hidden("/") },
                 { { report.string() + std::string(1, '\0') + "/etc/passwd" }, {}, "Invalid argument" },
                 { { "" }, {}, hidden("") },
                 { std::vector<std::string>(max_revealed_items + 1, report.string()), {}, too_many_to_reveal() },
                 { {}, {}, "no item to reveal: `paths` is empty" },
             }) {
            // The last row has no paths, so indexing its first element for the trace would be
            // undefined.
            SCOPED_TRACE(c.paths.empty() ? "(none)" : c.paths[0]);
            app.fake_platform.revealed.clear();
            auto const reply = test::run_command(service, app, "reveal_item_in_dir", { { "paths", c.paths } });
            if (!c.shown.empty()) {
                ASSERT_TRUE(reply.has_value()) << reply.error().message;
                // The platform gets one call for the whole list, not one per item, and the
                // comparison below also fixes the order: as requested, each path resolved.
                ASSERT_EQ(app.fake_platform.revealed.size(), 1u);
                EXPECT_EQ(app.fake_platform.revealed[0], c.shown);
            } else {
                ASSERT_FALSE(reply.has_value());
                EXPECT_EQ(reply.error().message, c.error);
                EXPECT_TRUE(app.fake_platform.revealed.empty()) << "nothing is shown when one path fails";
            }
        }
        // Exactly at the limit the call goes through, which together with the refused row of one
        // more pins the bound on both sides.
        EXPECT_TRUE(test::run_command(service, app, "reveal_item_in_dir",
            { { "paths", std::vector<std::string>(max_revealed_items, report.string()) } }))
            << "as many as the bound allows";

        auto const single = test::run_command(
            service, app, "reveal_item_in_dir", { { "paths", (home / "Documents" / "link").string() } });
        ASSERT_FALSE(single.has_value()) << "the command takes a list; the page API wraps a single text";
        // Only the start of the message is looked for, so the decoder's wording for the type
        // mismatch is left open.
        EXPECT_NE(
            single.error().message.find("invalid args `paths` for command `reveal_item_in_dir`"), std::string::npos);

        // This stays in force for the rest of the test, so it has to come after the calls that
        // expect success. The path is one that was revealed above, which leaves the platform as
        // the only cause of failure.
        app.fake_platform.handlers = test::Handlers::Refuse;
        auto const refused = test::run_command(
            service, app, "reveal_item_in_dir", { { "paths", { (home / "Documents" / "link").string() } } });
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().message, "no file manager and no folder handler");
    }

    TEST_F(OpenerTest, OpenPathHasARowForTheTableToRefuse)
    {
        // Two separate refusals are checked: the service's own answer when the command is run on
        // it directly, and below it the permission table's answer for a page loaded from a local
        // server. The text of the first error is not fixed here.
        auto const reply = test::run_command(service, app, "open_path", { { "path", "/tmp" } });
        ASSERT_FALSE(reply.has_value());
        EXPECT_FALSE(context->permission_table.check_command("plugin:opener|open_path", "main", "main",
            config::RemotePage { web::Url::parse("http://localhost:3000/").value() }));
    }

} // namespace
} // namespace pavo::runtime::opener
