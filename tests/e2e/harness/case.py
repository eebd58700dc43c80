import unittest

from . import x11
from .file_manager import FileManager
from .notifications import NotificationServer
from .page_server import PageServer
from .settings_portal import SettingsPortal
from .session import Session
from .shell import Shell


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

    def start_notification_server(self, mute=False):
        """A recording notification server on this test's bus (see notifications.py)."""
        server = NotificationServer(self.session, mute=mute).start()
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

    def click_element(self, window, load_report, element_id):
        """Clicks the middle of an element the page listed in its load report."""
        left, top, width, height = load_report["rects"][element_id]
        _, _, _, client_height = x11.geometry(self.env, window)
        # The web view fills the window under the menu bar.
        offset = client_height - load_report["innerHeight"]
        x11.click(self.env, window, left + width / 2, offset + top + height / 2)
