/*
 * Exercises saving and loading window state on a real file system, inside temporary folders. A
 * save must be all or nothing: the target holds either the whole new text or the old one, and the
 * save leaves no temporary file of its own behind. Failures are provoked by a file size limit or
 * by files and folders that stand in the way. The umask and the size limit belong to the whole
 * process, so the tests put both back.
 */
#include "runtime/services/window_state/atomic_file.h"
#include "runtime/services/window_state/state_io.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pavo::runtime::window_state {
namespace {

    using test::entries_in;
    using test::read_file;
    using test::TempDir;
    using test::write_file;

    StateMap one_window()
    {
        WindowState s;
        s.width = 1280;
        s.height = 860;
        s.x = 12;
        return { { "main", s } };
    }

    // Makes every write past `bytes` fail with EFBIG, as a full disk would fail
    // a write part-way, for the life of the object.
    class FileSizeLimit {
    public:
        explicit FileSizeLimit(rlim_t bytes)
        {
            ::getrlimit(RLIMIT_FSIZE, &m_saved);
            // The signal must be ignored before the limit drops: by default SIGXFSZ ends the
            // process, and with it ignored the write fails with EFBIG instead.
            m_old_handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = m_saved;
            // Only the soft limit is lowered. The hard limit stays, so the destructor can raise
            // the soft one again without privileges.
            limit.rlim_cur = bytes;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // Undoes the steps in reverse, so the signal is still ignored while the low limit holds.
        ~FileSizeLimit()
        {
            ::setrlimit(RLIMIT_FSIZE, &m_saved);
            std::signal(SIGXFSZ, m_old_handler);
        }
        // A copy would put the saved limit and handler back at a moment of its own, perhaps while
        // the first object is still in use.
        FileSizeLimit(FileSizeLimit const&) = delete;
        FileSizeLimit& operator=(FileSizeLimit const&) = delete;

    private:
        rlimit m_saved {};
        void (*m_old_handler)(int) = nullptr;
    };

    TEST(SaveStateFile, CreatesMissingFoldersAndWritesTheWholeCache)
    {
        TempDir dir;
        auto const path = dir.path() / "config" / "ai.pavo.desktop" / ".window-state.json";
        // A fixed umask makes the expected modes exact: 0666 without 022 is 0644, and 0777 without
        // 022 is 0755. It is restored before the first assertion, so a failed one cannot leave it
        // changed for other tests.
        mode_t const old_mask = ::umask(022);
        auto const saved = save_state_file(path, one_window());
        ::umask(old_mask);
        ASSERT_TRUE(saved) << saved.error().message;
        EXPECT_EQ(read_file(path), format_state_file(one_window()));
        EXPECT_EQ(entries_in(path.parent_path()), 1U) << "no temporary file left behind";

        struct stat info { };
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0644U) << "0666 before the umask";
        ASSERT_EQ(::stat(path.parent_path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0755U) << "0777 before the umask";

        errno = EINTR; // left by a call that a signal interrupted earlier
        auto const loaded = load_state_file(path);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(*loaded, one_window());
    }

    TEST(SaveStateFile, ReplacesTheOldFile)
    {
        TempDir dir;
        auto const path = dir.path() / ".window-state.json";
        // The old file is longer than the new text, so writing over it in place without cutting it
        // would leave x's at the end.
        write_file(path, std::string(10000, 'x'));
        ASSERT_TRUE(save_state_file(path, one_window()));
        EXPECT_EQ(read_file(path), format_state_file(one_window()));
        EXPECT_EQ(entries_in(dir.path()), 1U);
    }

    TEST(SaveStateFile, FailedWriteLeavesTheOldFileWhole)
    {
        TempDir dir;
        auto const path = dir.path() / ".window-state.json";
        std::string const old_text = format_state_file({ { "old", WindowState { .width = 5 } } });
        write_file(path, old_text);

        // The new text is longer than the limit: the write stops part-way.
        {
            FileSizeLimit const limit(16);
            auto const saved = save_state_file(path, one_window());
            ASSERT_FALSE(saved);
            // This is the system's text for EFBIG, so the message must carry the cause of the
            // failed write.
            EXPECT_NE(saved.error().message.find("File too large"), std::string::npos) << saved.error().message;
        }
        EXPECT_EQ(read_file(path), old_text);
        EXPECT_EQ(entries_in(dir.path()), 1U) << "the partial temporary file is removed";
    }

    TEST(SaveStateFile, StepsOverATemporaryNameThatIsTaken)
    {
        TempDir dir;
        auto const path = dir.path() / ".window-state.json";
        // Left by an earlier process that had the same id and did not finish.
        auto const leftover = dir.path() / (".window-state.json.tmp-" + std::to_string(::getpid()) + "-0");
        write_file(leftover, "partial");
        // Whatever failed last in the process leaves its errno behind.
        errno = ENOENT;
        auto const saved = save_state_file(path, one_window());
        ASSERT_TRUE(saved) << saved.error().message;
        EXPECT_EQ(read_file(path), format_state_file(one_window()));
        // A temporary file that was already there is neither overwritten nor removed.
        EXPECT_EQ(read_file(leftover), "partial");
    }

    TEST(SaveStateFile, ReportsWhatCannotBeDone)
    {
        TempDir dir;
        // The file's place is taken by a folder: the rename fails.
        auto const taken = dir.path() / "taken";
        // The folder is given content so that the check on "inside" can prove it was left alone.
        std::filesystem::create_directories(taken / "inside");
        auto const renamed = save_state_file(taken, one_window());
        ASSERT_FALSE(renamed);
        EXPECT_TRUE(std::filesystem::exists(taken / "inside"));
        // The one entry is the folder itself, so the temporary file is gone.
        EXPECT_EQ(entries_in(dir.path()), 1U);

        // A parent of the folder is a file: the folder cannot be made.
        write_file(dir.path() / "file", "x");
        EXPECT_FALSE(save_state_file(dir.path() / "file" / "sub" / ".window-state.json", one_window()));
    }

    TEST(LoadStateFile, MissingOrUnreadableFilesAreRefused)
    {
        TempDir dir;
        // Failing to read gives Unreadable, whereas text that was read but does not parse gives a
        // parse error such as Syntax.
        EXPECT_EQ(load_state_file(dir.path() / "absent.json").error(), LoadError::Unreadable);
        EXPECT_EQ(load_state_file(dir.path()).error(), LoadError::Unreadable) << "a folder in the file's place";
        write_file(dir.path() / "bad.json", "{\"main\": ");
        EXPECT_EQ(load_state_file(dir.path() / "bad.json").error(), LoadError::Syntax);
    }

} // namespace
} // namespace pavo::runtime::window_state
