/*
 * Follows the service through its life: setup() probes the address, then either hands over and
 * ends the process, starts listening, or carries on unguarded, and on_exit() removes the socket
 * file if it is still the service's own. A forked child plays the second launch, because a
 * successful handover does not return to its caller. Apart from the first test, each gives the
 * service an explicit address instead of one made from the app's identifier.
 */
#include "fixtures.h"
#include "runtime/services/single_instance/probe.h"
#include "runtime/services/single_instance/process_launch.h"
#include "runtime/services/single_instance/single_instance_service.h"
#include "support/fake_app.h"

#include <gtest/gtest.h>

namespace pavo::runtime::single_instance {
namespace {

    using namespace test;
    using pavo::test::FakeApp;

    // A service whose callback records into an inbox, as the shell's would react.
    SingleInstanceService recording_service(Inbox& inbox, App*& seen_app, std::string address)
    {
        // Both captures are references, so the inbox and the pointer must outlive the service.
        return SingleInstanceService(
            [&inbox, &seen_app](App& app, Handover const& handover) {
                // Written before the put, whose lock publishes it: a test that has seen the
                // handover in the inbox can read the pointer safely.
                seen_app = &app;
                inbox.put(handover);
            },
            { .guard_address = std::move(address) });
    }

    TEST(SingleInstanceService, FirstLaunchGuardsTheIdentifiersAddressUntilExit)
    {
        FakeApp app;
        // The process id keeps test runs going on at the same time apart, as this address is in
        // the shared /tmp. The dots and hyphens of the identifier turn into the underscores of the
        // path below.
        app.shell_context->config.identifier = "pavo-test.single-instance." + std::to_string(::getpid());
        auto const path = "/tmp/pavo_test_single_instance_" + std::to_string(::getpid()) + "_si.sock";
        SingleInstanceService service([](App&, Handover const&) {});

        ASSERT_TRUE(service.setup(app));
        EXPECT_TRUE(service.is_listening());
        auto const status = status_of(path);
        ASSERT_TRUE(status);
        EXPECT_TRUE(S_ISSOCK(status->st_mode));

        service.on_exit(app);
        EXPECT_FALSE(status_of(path));
    }

    TEST(SingleInstanceService, SecondLaunchHandsItsDirectoryAndCommandLineOverAndExitsZero)
    {
        TempDir dir;
        Inbox inbox;
        App* seen_app = nullptr;
        FakeApp first_app;
        auto const path = dir.path("guard.sock");
        auto first = recording_service(inbox, seen_app, path);
        // The first service must be listening before the fork, or the child would find no instance
        // and become the first one itself.
        ASSERT_TRUE(first.setup(first_app));
        ASSERT_TRUE(first.is_listening());

        auto const launch_directory = dir.path() / "Mes documents é";
        std::filesystem::create_directory(launch_directory);
        // The child leaves through _exit on every path, so it never returns into the test runner
        // or destroys its copy of the first service. Its codes tell the failures apart: 10 for the
        // directory, 11 if its own callback ran, 12 if setup returned.
        pid_t const second = ::fork();
        if (second == 0) {
            // Only the child changes directory, so the path received later can have come only from
            // the handover.
            if (::chdir(launch_directory.c_str()) != 0)
                ::_exit(10);
            FakeApp second_app;
            SingleInstanceService service([](App&, Handover const&) { ::_exit(11); }, { .guard_address = path });
            (void)service.setup(second_app);
            ::_exit(12); // setup came back: no handover happened
        }
        int status = 0;
        ASSERT_EQ(::waitpid(second, &status, 0), second);
        ASSERT_TRUE(WIFEXITED(status));
        // None of the child's own exits uses 0, so this status must come from inside setup().
        EXPECT_EQ(WEXITSTATUS(status), 0);

        auto const received = inbox.wait_for(1);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].working_directory, launch_directory.string());
        // A fork keeps the command line of its parent, so this process's own arguments are the
        // ones to expect.
        EXPECT_EQ(received[0].arguments, process_arguments());
        EXPECT_FALSE(received[0].arguments.empty());
        // The callback must be given the app that setup() was called with.
        EXPECT_EQ(seen_app, &first_app);
        first.on_exit(first_app);
    }

    TEST(SingleInstanceService, TakesOverTheStaleFileOfAKilledInstance)
    {
        TempDir dir;
        Inbox inbox;
        App* seen_app = nullptr;
        FakeApp app;
        auto const path = dir.path("guard.sock");
        // Nothing listens on this file, so a connection is refused, yet its presence alone would
        // make a plain bind fail. Setup has to remove it first.
        make_stale_socket(path);
        auto service = recording_service(inbox, seen_app, path);

        ASSERT_TRUE(service.setup(app));
        EXPECT_TRUE(service.is_listening());
        // A real handover shows that the new socket is in place at the path and being served,
        // which is_listening() alone would not.
        EXPECT_EQ(hand_over(path, encode_handover({ "/", { "pavo" } })), ProbeOutcome::HandedOver);
        EXPECT_EQ(inbox.wait_for(1).size(), 1u);
        service.on_exit(app);
    }

    TEST(SingleInstanceService, RunsUnguardedBesideAnotherUsersSocketAndLeavesItAlone)
    {
        auto const user = other_user();
        if (!user)
            GTEST_SKIP() << "needs root to act as another user";
        TempDir dir;
        FakeApp app;
        auto const path = dir.path("guard.sock");
        make_stale_socket(path);
        ASSERT_EQ(::lchown(path.c_str(), user->uid, user->gid), 0);
        auto const before = status_of(path);
        SingleInstanceService service([](App&, Handover const&) {}, { .guard_address = path });

        // Setup succeeds without a guard: an address held by someone else must not keep the app
        // from starting.
        ASSERT_TRUE(service.setup(app));
        EXPECT_FALSE(service.is_listening());
        service.on_exit(app);
        auto const after = status_of(path);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->st_ino, before->st_ino);
        // The inode number shows that the file was not replaced, and the owner that it was not
        // taken over, by setup or by exit.
        EXPECT_EQ(after->st_uid, user->uid);
    }

    TEST(SingleInstanceService, AtExitDeletesTheSocketFileOnlyWhileItIsStillItsOwn)
    {
        enum class Meanwhile { Nothing, AnotherInstanceReplacedIt, FileRemoved };
        struct Case {
            Meanwhile meanwhile;
            bool file_remains;
        };
        // The path alone does not tell whose file it is. In the second case another file has taken
        // the name while the service was running, and deleting it would leave the newer instance
        // unreachable.
        for (auto const [meanwhile, file_remains] : std::vector<Case> {
                 { Meanwhile::Nothing, false },
                 { Meanwhile::AnotherInstanceReplacedIt, true },
                 { Meanwhile::FileRemoved, false },
             }) {
            SCOPED_TRACE(static_cast<int>(meanwhile));
            TempDir dir;
            FakeApp app;
            auto const path = dir.path("guard.sock");
            SingleInstanceService service([](App&, Handover const&) {}, { .guard_address = path });
            ASSERT_TRUE(service.setup(app));
            ASSERT_TRUE(service.is_listening());

            if (meanwhile != Meanwhile::Nothing) {
                // The service goes on listening after this, since removing the name does not close
                // the socket. It learns of the change at exit at the earliest that matters here.
                ASSERT_EQ(::unlink(path.c_str()), 0);
            }
            if (meanwhile == Meanwhile::AnotherInstanceReplacedIt)
                make_stale_socket(path);
            auto const before = status_of(path);

            // In the third case there is nothing left to delete, and exit has to cope with the
            // missing file.
            service.on_exit(app);
            auto const after = status_of(path);
            EXPECT_EQ(after.has_value(), file_remains);
            if (file_remains && before && after) {
                EXPECT_EQ(after->st_ino, before->st_ino);
            }
        }
    }

    TEST(SingleInstanceService, RunsUnguardedWhenTheAddressCannotBeASocket)
    {
        FakeApp app;
        SingleInstanceService service(
            [](App&, Handover const&) {}, { .guard_address = "/tmp/" + std::string(200, 'x') + "_si.sock" });
        // At 5 + 200 + 8 = 213 characters the path cannot be bound, and as with a foreign socket
        // the app still starts, only without a guard.
        ASSERT_TRUE(service.setup(app));
        EXPECT_FALSE(service.is_listening());
    }

} // namespace
} // namespace pavo::runtime::single_instance
