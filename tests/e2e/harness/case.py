import os
import subprocess
import unittest

from . import x11
from .file_manager import FileManager
from .helper_process import SYSTEM_PYTHON
from .notifications import NotificationServer
from .page_server import PageServer
from .network_portal import NetworkPortal, PORTAL_MONITOR_ENV
from .settings_portal import SettingsPortal
from .session import Session
from .processes import end_process
from .shell import Shell
from .wait import wait_until

_DRAG_SOURCE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "drivers",
                            "file_drag_source.py")


class ShellTestCase(unittest.TestCase):
    """A fresh session, page server and shell launcher for every test.

    Class attributes: `window_manager` (run openbox), `ports` (page server ports),
    `noisy_opener` (the default handler also writes to its stdout and stderr)."""

    window_manager = False
    noisy_opener = False
    ports = (3000,)

    def setUp(self):
        self.session = Session(window_manager=self.window_manager, noisy_opener=self.noisy_opener).start()
        self.addCleanup(self.session.stop)
        self.server = PageServer(ports=self.ports).start()
        self.addCleanup(self.server.stop)
        self.env = self.session.env

    def start_notification_server(self, mute=False, markup=False):
        """A recording notification server on this test's bus (see notifications.py)."""
        server = NotificationServer(self.session, mute=mute, markup=markup).start()
        self.addCleanup(server.stop)
        return server

    def start_file_manager(self):
        """A recording org.freedesktop.FileManager1 on this test's bus (see file_manager.py)."""
        manager = FileManager(self.session).start()
        self.addCleanup(manager.stop)
        return manager

    def start_settings_portal(self):
        """A settings portal with a colour-scheme preference on this test's bus (see settings_portal.py)."""
        portal = SettingsPortal(self.session).start()
        self.addCleanup(portal.stop)
        return portal

    def start_network_portal(self):
        """A network monitor portal on this test's bus (see network_portal.py),
        and the environment that has the shell's GLib listen to it."""
        portal = NetworkPortal(self.session).start()
        self.addCleanup(portal.stop)
        self.env.update(PORTAL_MONITOR_ENV)
        return portal

    def launch(self, binary=None):
        """Starts pavo-desktop (or another build of it) and returns (shell,
        window id) once its window is visible."""
        shell = Shell(self.session, binary=binary).start()
        self.addCleanup(shell.stop)
        try:
            window = x11.wait_for_window(self.env)
        except AssertionError:
            raise AssertionError(f"no window; shell running: {shell.running()}; stderr:\n{shell.stderr}")
        return shell, window

    def wait_for_load(self, path=None, after=0, timeout=60):
        """The next 'load' report of the main frame (optionally of a URL path)."""
        def match(report):
            return report.get("frame") == "main" and (path is None or report.get("path") == path)
        return self.server.wait_for_report(match, kind="load", after=after, timeout=timeout,
                                           what=f"the main frame to load {path or 'a page'}")

    def click_element(self, window, load_report, element_id, button=None):
        """Clicks the middle of an element the page listed in its load report
        (with `button=x11.right_click`, opens its context menu)."""
        left, top, width, height = load_report["rects"][element_id]
        _, _, _, client_height = x11.geometry(self.env, window)
        # The web view fills the window under the menu bar.
        offset = client_height - load_report["innerHeight"]
        (button or x11.click)(self.env, window, left + width / 2, offset + top + height / 2)

    def drag_source(self, paths):
        """A window at the bottom right of the screen whose drags carry the files
        `paths`, as a file manager's do; returns its client area (x, y, width, height)."""
        source = subprocess.Popen([SYSTEM_PYTHON, _DRAG_SOURCE, "1350", "950"] + paths, env=self.env,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True, start_new_session=True)
        self.addCleanup(lambda: (source.stdin.close(), end_process(source, timeout=10), source.stdout.close()))
        self.assertEqual(source.stdout.readline().strip(), "ready")
        window = x11.wait_for_window(self.env, name="^Pavo drag source$")
        return x11.geometry(self.env, window)

    def drag_onto(self, source, target, arrived, what):
        """Starts a drag on the middle of `source` (a client area) and moves it to
        and fro over the screen point `target` until `arrived()` is true. The
        button stays down: x11.release drops."""
        sx, sy, swidth, sheight = source
        x11.press(self.env, sx + swidth / 2, sy + sheight / 2)
        self.addCleanup(x11.release, self.env)
        # Past GTK's drag threshold, then over the target until it is heard.
        x11.move_pointer(self.env, sx + swidth / 2 - 40, sy + sheight / 2 - 40)
        steps = iter(range(10_000))
        wait_until(lambda: x11.move_pointer(self.env, target[0] + next(steps) % 5, target[1]) or arrived(),
                   what=what)
