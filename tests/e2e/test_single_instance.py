"""One running instance: second launches hand over and exit, the running one
comes forward, and the guard socket is kept, taken over and removed as it should."""

import os
import pwd
import signal
import socket
import stat
import subprocess
import unittest

from harness import Shell, ShellTestCase, wait_until, x11

# Every build of the shell meets at this address: it is not configurable.
GUARD = "/tmp/ai_pavo_desktop_si.sock"


def send_raw(data):
    """What a program other than the shell might write to the guard."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as peer:
        peer.connect(GUARD)
        peer.sendall(data)


def guard_is_served():
    """Whether an instance listens on the guard. The socket file's inode cannot
    tell a new file from the one it replaced: the file system may hand the freed
    inode number straight to the next file."""
    try:
        send_raw(b"")
    except (ConnectionRefusedError, FileNotFoundError):
        return False
    return True


def make_stale_socket(path):
    """A socket file with nobody listening, as a killed instance leaves it."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as orphan:
        orphan.bind(path)


def clear_stale_guard():
    if not os.path.lexists(GUARD):
        return
    try:
        send_raw(b"")
    except ConnectionRefusedError:
        os.unlink(GUARD)
        return
    raise RuntimeError(f"an instance of pavo-desktop is running on {GUARD}; these tests need the guard to themselves")


def active_window(env):
    result = subprocess.run(["xdotool", "getactivewindow"], env=env, capture_output=True, text=True, timeout=60)
    return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None


def is_minimised(env, window):
    return "_NET_WM_STATE_HIDDEN" in x11.net_wm_state(env, window)


class SingleInstance(ShellTestCase):
    window_manager = True

    def setUp(self):
        clear_stale_guard()
        super().setUp()
        self._other_window = None

    def launch_first(self):
        shell, window = self.launch()
        self.wait_for_load("/")
        wait_until(lambda: os.path.exists(GUARD), what="the guard socket")
        return shell, window

    def launch_second(self):
        second = Shell(self.session).start()
        self.addCleanup(second.stop)
        return second

    def put_in_background(self, window):
        """Minimises the window and gives the focus to another application."""
        if self._other_window is None:
            other = subprocess.Popen(["xmessage", "-title", "Other application", "another application"],
                                     env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
            self.addCleanup(lambda: (other.kill(), other.wait()))
            self._other_window = x11.wait_for_window(self.env, name="^Other application$")
        x11.minimize(self.env, window)
        subprocess.run(["xdotool", "windowactivate", "--sync", str(self._other_window)], env=self.env,
                       capture_output=True, timeout=60)
        wait_until(lambda: is_minimised(self.env, window) and active_window(self.env) == self._other_window,
                   what="the window to be minimised behind another application")

    def assert_brought_forward(self, window):
        wait_until(lambda: not is_minimised(self.env, window) and window in x11.visible_windows(self.env)
                   and active_window(self.env) == window,
                   what="the window to be un-minimised, shown and focused")

    def test_second_launch_exits_zero_without_a_window_and_brings_the_first_forward(self):
        first, window = self.launch_first()
        guard = os.lstat(GUARD)
        self.assertTrue(stat.S_ISSOCK(guard.st_mode))
        self.assertEqual(stat.S_IMODE(guard.st_mode), 0o600)
        self.assertEqual(guard.st_uid, os.geteuid())
        self.put_in_background(window)
        loads = len(self.server.reports("load"))

        second = self.launch_second()
        self.assertEqual(second.wait_exit(), 0)
        self.assertEqual(second.stderr, "")

        self.assert_brought_forward(window)
        self.assertEqual(x11.visible_windows(self.env), [window])
        # No second web view ever loaded the application.
        self.assertEqual(len(self.server.reports("load")), loads)
        self.assertTrue(first.running())

    def test_twenty_launches_at_once_leave_one_window(self):
        first, window = self.launch_first()
        loads = len(self.server.reports("load"))

        launches = [self.launch_second() for _ in range(20)]
        statuses = [launch.wait_exit(timeout=180) for launch in launches]

        self.assertEqual(statuses, [0] * 20)
        self.assertEqual([launch.stderr for launch in launches], [""] * 20)
        self.assertEqual(x11.visible_windows(self.env), [window])
        self.assertEqual(len(self.server.reports("load")), loads)
        self.assertTrue(first.running())

    def test_stale_socket_of_a_killed_instance_is_taken_over(self):
        killed, _ = self.launch_first()
        os.killpg(killed.process.pid, signal.SIGKILL)
        killed.process.wait()
        wait_until(lambda: not x11.visible_windows(self.env), what="the killed instance's window to go")
        self.assertTrue(os.path.lexists(GUARD))
        self.assertFalse(guard_is_served())

        _, window = self.launch()
        wait_until(guard_is_served, what="the new instance to listen on the guard")
        second = self.launch_second()
        self.assertEqual(second.wait_exit(), 0)
        self.assertEqual(x11.visible_windows(self.env), [window])

    def test_listener_outlives_peers_that_are_not_second_launches(self):
        _, window = self.launch_first()

        # Without the pair of zero bytes the message still counts, with nothing in it.
        for name, data in (("plain text", b"plain text from another program"), ("connect and close", b"")):
            with self.subTest(name):
                self.put_in_background(window)
                send_raw(data)
                self.assert_brought_forward(window)

        with self.subTest("invalid UTF-8"):
            self.put_in_background(window)
            send_raw(b"/home\0\0pavo-desktop\0\xff")
            # A message too large for the socket's buffer is only fully sent once
            # the listener reads it, so by then it has finished with the one before.
            send_raw(b"\xff" * (4 << 20))
            self.assertTrue(is_minimised(self.env, window))
            self.assertNotEqual(active_window(self.env), window)

        with self.subTest("another user"):
            nobody = pwd.getpwnam("nobody") if os.geteuid() == 0 else None
            if nobody is None:
                self.skipTest("needs root to act as another user")
            attempt = subprocess.run(
                ["/usr/bin/python3", "-c", f"import socket; socket.socket(socket.AF_UNIX).connect({GUARD!r})"],
                user=nobody.pw_uid, group=nobody.pw_gid, capture_output=True, text=True, timeout=60)
            self.assertIn("PermissionError", attempt.stderr)

        second = self.launch_second()
        self.assertEqual(second.wait_exit(), 0)
        self.assert_brought_forward(window)

    def test_normal_quit_removes_the_socket_file(self):
        shell, window = self.launch_first()
        x11.close(self.env, window)
        self.assertEqual(shell.wait_exit(), 0)
        self.assertFalse(os.path.lexists(GUARD))

    def test_socket_file_of_another_user_is_left_alone(self):
        if os.geteuid() != 0:
            self.skipTest("needs root to act as another user")
        nobody = pwd.getpwnam("nobody")
        make_stale_socket(GUARD)
        self.addCleanup(lambda: os.path.lexists(GUARD) and os.unlink(GUARD))
        os.lchown(GUARD, nobody.pw_uid, nobody.pw_gid)
        before = os.lstat(GUARD)

        # Unguarded: the shell runs, and neither takes the file over nor deletes it.
        shell, window = self.launch()
        self.wait_for_load("/")
        x11.close(self.env, window)
        self.assertEqual(shell.wait_exit(), 0)
        after = os.lstat(GUARD)
        self.assertEqual((after.st_ino, after.st_uid), (before.st_ino, nobody.pw_uid))


if __name__ == "__main__":
    unittest.main()
