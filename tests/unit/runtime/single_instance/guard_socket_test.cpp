/*
 * Runs both ends of the guard socket against real socket files: the probe a new launch makes, the
 * socket a first launch binds, and the listener that reads what arrives. Each test that needs an
 * address makes it in a private folder, and received handovers pass from the listener's thread to
 * the test through an inbox. Raw clients play the peers that misbehave. The cases that need a
 * second user run only as root.
 */
#include "fixtures.h"
#include "runtime/services/single_instance/listener.h"
#include "runtime/services/single_instance/listening_socket.h"
#include "runtime/services/single_instance/probe.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <future>

namespace pavo::runtime::single_instance {
namespace {

    using namespace std::string_literals;
    using namespace test;

    // Binds and starts a listener, or records a failure and returns null, which callers must
    // check. The inbox is captured by reference, so it has to be declared before the listener in
    // order to outlive it.
    std::unique_ptr<Listener> listen_at(
        std::string const& path, Inbox& inbox, std::chrono::milliseconds read_timeout = default_read_timeout)
    {
        auto socket = ListeningSocket::bind(path);
        EXPECT_TRUE(socket) << (socket ? "" : socket.error().message);
        if (!socket)
            return nullptr;
        // The service's callback calls into the toolkit, which leaves errno as
        // it pleases; EINTR is the value a retry loop must not read as its own.
        auto listener = Listener::start(
            std::move(*socket),
            [&inbox](Handover const& handover) {
                inbox.put(handover);
                errno = EINTR;
            },
            read_timeout);
        EXPECT_TRUE(listener);
        return listener ? std::move(*listener) : nullptr;
    }

    // Each case puts something at the address, probes it with no listener running, and then
    // compares the file with its state before. NoInstance means the caller may take the address;
    // Unguarded means it must leave it alone and run without a guard.
    TEST(Probe, TellsWhoseTurnItIsFromWhatIsAtTheAddress)
    {
        enum class Needs { Nothing, OtherUser };
        struct Case {
            char const* name;
            std::function<void(TempDir const&, std::string const&)> prepare;
            ProbeOutcome expected;
            Needs needs = Needs::Nothing;
        };
        std::vector<Case> const cases {
            { "no file", [](TempDir const&, std::string const&) {}, ProbeOutcome::NoInstance },
            { "stale socket of a killed instance",
                [](TempDir const&, std::string const& path) { make_stale_socket(path); }, ProbeOutcome::NoInstance },
            { "regular file",
                [](TempDir const&, std::string const& path) {
                    std::FILE* f = std::fopen(path.c_str(), "w");
                    std::fclose(f);
                },
                ProbeOutcome::Unguarded },
            { "symbolic link to a stale socket",
                [](TempDir const& dir, std::string const& path) {
                    // The link's target alone would count as NoInstance, as the case of the killed
                    // instance shows. Expecting Unguarded here proves that the link itself is
                    // judged, not what it points to.
                    make_stale_socket(dir.path("elsewhere.sock"));
                    ASSERT_EQ(::symlink(dir.path("elsewhere.sock").c_str(), path.c_str()), 0);
                },
                ProbeOutcome::Unguarded },
            { "stale socket of another user",
                [](TempDir const&, std::string const& path) {
                    make_stale_socket(path);
                    ASSERT_EQ(::lchown(path.c_str(), other_user()->uid, other_user()->gid), 0);
                },
                ProbeOutcome::Unguarded, Needs::OtherUser },
        };
        for (auto const& [name, prepare, expected, needs] : cases) {
            SCOPED_TRACE(name);
            // This has to come before prepare, which reads other_user() without checking that
            // there is one.
            if (needs == Needs::OtherUser && !other_user())
                continue;
            TempDir dir;
            auto const path = dir.path("guard.sock");
            prepare(dir, path);
            auto const before = status_of(path);

            EXPECT_EQ(hand_over(path, "msg"), expected);

            // Probing never changes what is there; only the service takes a stale file over.
            auto const after = status_of(path);
            // Covers the empty address too: a probe must not create a file where there was none.
            ASSERT_EQ(before.has_value(), after.has_value());
            if (before) {
                // An unchanged inode number shows that the file was not deleted and made again
                // under the same name.
                EXPECT_EQ(before->st_ino, after->st_ino);
            }
        }
    }

    TEST(Probe, RunsUnguardedWhenTheAddressDoesNotFitASocketPath)
    {
        // The path has 5 + 200 + 5 = 210 characters, more than the 108 bytes a Unix socket address
        // holds on Linux.
        EXPECT_EQ(hand_over("/tmp/" + std::string(200, 'x') + ".sock", "msg"), ProbeOutcome::Unguarded);
    }

    TEST(Probe, HandsTheWholeMessageToARunningInstance)
    {
        TempDir dir;
        Inbox inbox;
        auto const path = dir.path("guard.sock");
        auto listener = listen_at(path, inbox);
        ASSERT_TRUE(listener);

        // Larger than the write buffer and the socket buffer, so it arrives in pieces.
        Handover const big { "/home/ana/dossier é", { "/usr/bin/pavo", std::string(300'000, 'a'), "fin ✓" } };
        // HandedOver tells only that the sender is done; the listener decodes on its own thread,
        // so the test still has to wait for the inbox.
        EXPECT_EQ(hand_over(path, encode_handover(big)), ProbeOutcome::HandedOver);

        auto const received = inbox.wait_for(1);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0], big);
    }

    TEST(Listener, KeepsServingAfterPeersThatAreNotSecondLaunches)
    {
        TempDir dir;
        Inbox inbox;
        auto const path = dir.path("guard.sock");
        // Short enough to wait out the stuck peer, long enough for a loaded machine.
        auto listener = listen_at(path, inbox, std::chrono::seconds(2));
        ASSERT_TRUE(listener);

        // The s suffix keeps the embedded zeros. As a plain C string the message would end after
        // "/d".
        ASSERT_TRUE(send_raw(path, "/d\0\0pavo\0\xff"s)); // invalid UTF-8: dropped
        // The temporary descriptor closes at the end of the statement, so the listener reads an
        // empty message, which decodes to an empty directory and one empty argument.
        ASSERT_TRUE(connect_raw(path)); // connects and closes at once
        ASSERT_TRUE(send_raw(path, "plain text")); // no pair of zeros
        auto stuck = connect_raw(path); // never finishes its message
        ASSERT_TRUE(stuck);
        // Sends the directory and the pair of zeros, then leaves the connection open, so the end
        // of the message never comes and the read timeout has to end it.
        ASSERT_EQ(::send(stuck.get(), "/x\0\0", 4, MSG_NOSIGNAL), 4);
        ASSERT_EQ(hand_over(path, encode_handover({ "/home", { "pavo" } })), ProbeOutcome::HandedOver);

        auto const received = inbox.wait_for(3);
        // The two blank entries come from the empty message and the plain text. The invalid
        // message and the stuck peer leave nothing, and the real launch still gets through after
        // them.
        EXPECT_EQ(received, (std::vector<Handover> { { "", { "" } }, { "", { "" } }, { "/home", { "pavo" } } }));
    }

    TEST(ListeningSocket, FileIsOwnerOnlyWhateverTheUmask)
    {
        // 0277 takes the owner's write bit, without which the owner's next launch
        // could not connect.
        for (mode_t const mask : { 0u, 022u, 0277u }) {
            SCOPED_TRACE(mask);
            TempDir dir;
            auto const path = dir.path("guard.sock");
            // The umask belongs to the whole process, so it is put back before any assertion can
            // leave the test early.
            mode_t const previous = ::umask(mask);
            auto socket = ListeningSocket::bind(path);
            ::umask(previous);
            ASSERT_TRUE(socket) << socket.error().message;

            auto const status = status_of(path);
            ASSERT_TRUE(status);
            EXPECT_TRUE(S_ISSOCK(status->st_mode));
            // A bound socket file gets 0777 less the umask, which would be 0777, 0755 and 0500 for
            // the three masks. Finding 0600 each time shows that bind sets the mode itself.
            EXPECT_EQ(status->st_mode & 07777, 0600u);
            EXPECT_EQ(status->st_uid, ::geteuid());
        }
    }

    TEST(ListeningSocket, RefusesToBindOverAnExistingFile)
    {
        TempDir dir;
        auto const path = dir.path("guard.sock");
        make_stale_socket(path);
        auto const before = status_of(path);

        // Even a stale socket makes bind fail. Removing it is a separate decision, so bind cannot
        // take away the address of a live instance by accident.
        EXPECT_FALSE(ListeningSocket::bind(path));
        EXPECT_EQ(status_of(path)->st_ino, before->st_ino);
    }

    TEST(Listener, ClosesAPeerOfAnotherUserUnread)
    {
        auto const user = other_user();
        if (!user)
            GTEST_SKIP() << "needs root to act as another user";
        TempDir dir;
        Inbox inbox;
        auto const path = dir.path("guard.sock");
        auto listener = listen_at(path, inbox);
        ASSERT_TRUE(listener);
        // Let the other user reach the socket, so that only the peer check stands in the way.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);

        // The child reports 1 if it cannot connect, and run_as gives 120 if it cannot switch user.
        // A status of 0 therefore proves that the connection was made and that file permissions
        // did not stop it. The send result is ignored because the listener may already have closed
        // the connection.
        int const status = run_as(*user, [&] {
            auto fd = connect_raw(path);
            if (!fd)
                return 1;
            auto const message = encode_handover({ "/intruder", { "x" } });
            ::send(fd.get(), message.data(), message.size(), MSG_NOSIGNAL);
            return 0;
        });
        ASSERT_EQ(status, 0);
        // run_as has waited for the child to exit, so its connection came before this one, and a
        // handover from it would show up in the inbox first.
        ASSERT_EQ(hand_over(path, encode_handover({ "/home", { "pavo" } })), ProbeOutcome::HandedOver);

        // The other user's connection was accepted first; only ours arrives.
        auto const received = inbox.wait_for(1);
        EXPECT_EQ(received, (std::vector<Handover> { { "/home", { "pavo" } } }));
    }

    TEST(Listener, StopsPromptlyEvenWithAPeerHoldingItsConnectionOpen)
    {
        TempDir dir;
        Inbox inbox;
        auto const path = dir.path("guard.sock");
        // With a timeout of an hour, a stop that merely waited for the read to expire would
        // overrun the patience of 30 seconds.
        auto listener = listen_at(path, inbox, std::chrono::hours(1));
        ASSERT_TRUE(listener);
        auto stuck = connect_raw(path);
        ASSERT_TRUE(stuck);

        auto stopped = std::async(std::launch::async, [&] { listener->stop(); });
        if (stopped.wait_for(patience) != std::future_status::ready) {
            ADD_FAILURE() << "stop() did not return";
            // The future from std::async waits for its task when destroyed, so returning from the
            // test here would hang on the same stop() call.
            std::abort();
        }
        // Stopping leaves the socket bound; removing the file is the owner's call.
        EXPECT_TRUE(status_of(path));
        // A count of 0 is met at once, so this reads the inbox without waiting. The connection
        // that was cut off must not appear as an empty handover.
        EXPECT_TRUE(inbox.wait_for(0).empty());
    }

} // namespace
} // namespace pavo::runtime::single_instance
