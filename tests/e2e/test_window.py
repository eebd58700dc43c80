"""The main window: title, sizes, closing, and no pill on the application's own pages."""

import json
import os
import signal
import unittest

from harness import Shell, ShellTestCase, wait_until, x11


class MainWindow(ShellTestCase):
    window_manager = True

    def test_title_size_minimum_and_close(self):
        shell, window = self.launch()
        load = self.wait_for_load("/")
        # The page sets a title of its own; the window keeps "Pavo".
        self.assertEqual(load["title"], "The page's own title")
        self.assertEqual(x11.title(self.env, window), "Pavo")
        self.assertEqual(x11.geometry(self.env, window)[2:], (1280, 860))

        x11.resize(self.env, window, 300, 200)
        wait_until(lambda: x11.geometry(self.env, window)[2:] == (900, 600), timeout=30,
                   what="the window manager to clamp the window to its minimum size")

        x11.close(self.env, window)
        self.assertEqual(shell.wait_exit(), 0)
        self.assertEqual(shell.own_stderr, "")
        self.assertEqual(x11.visible_windows(self.env), [])


class WindowIdentity(ShellTestCase):
    def test_the_window_class_is_the_desktop_entry_s(self):
        # The desktop entry's StartupWMClass: both halves, so that docks and
        # window switchers match the window to the installed entry and icon.
        _, window = self.launch()
        self.assertEqual(x11.wm_class(self.env, window), ("ai.pavo.desktop", "ai.pavo.desktop"))

    def test_the_window_carries_the_built_in_icon(self):
        _, window = self.launch()
        icon = x11.net_wm_icon(self.env, window)
        self.assertIsNotNone(icon, "the window has no _NET_WM_ICON")
        width, height, pixels = icon
        self.assertEqual((width, height, len(pixels)), (32, 32, 1024))
        argb = [((p >> 24) & 255, (p >> 16) & 255, (p >> 8) & 255, p & 255) for p in pixels]
        self.assertTrue(all(a == 255 and r == g == b for a, r, g, b in argb), "not an opaque grey image")
        # A black square with the product name in near-white across its middle.
        lit = {(i // 32, i % 32) for i, (_, r, _, _) in enumerate(argb) if r > 128}
        self.assertTrue(lit, "no light pixel: not the built-in icon")
        self.assertTrue(all(11 <= row <= 20 and 5 <= column <= 26 for row, column in lit), sorted(lit))


class MenuShortcuts(ShellTestCase):
    window_manager = True

    def test_quit_and_close_window_end_the_program_with_status_0(self):
        for keys in ("ctrl+q", "ctrl+w"):
            with self.subTest(keys=keys):
                before = self.server.report_count()
                shell, window = self.launch()
                self.wait_for_load("/", after=before)
                x11.key(self.env, window, keys)
                self.assertEqual(shell.wait_exit(), 0)
                self.assertEqual(shell.own_stderr, "")


class EndedBySignal(ShellTestCase):
    window_manager = True

    def test_termination_signals_quit_like_the_menu_and_the_exit_work_is_done(self):
        guard = "/tmp/ai_pavo_desktop_si.sock"
        state_file = os.path.join(self.session.config_home, "ai.pavo.desktop", ".window-state.json")
        for sent in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sent.name):
                if os.path.exists(state_file):
                    os.unlink(state_file)
                before = self.server.report_count()
                shell, _ = self.launch()
                self.wait_for_load("/", after=before)
                wait_until(lambda: os.path.exists(guard), what="the guard socket")

                os.kill(shell.process.pid, sent)

                self.assertEqual(shell.wait_exit(), 0)
                self.assertEqual(shell.own_stderr, "")
                self.assertFalse(os.path.lexists(guard))
                with open(state_file, encoding="utf-8") as handle:
                    self.assertIn("main", json.load(handle))


class StartUpFailure(ShellTestCase):
    def test_without_a_display_the_shell_says_why_and_aborts(self):
        del self.session.env["DISPLAY"]
        shell = Shell(self.session).start()
        self.addCleanup(shell.stop)
        self.assertEqual(shell.wait_exit(), -signal.SIGABRT)
        self.assertEqual(shell.stderr, "erreur au lancement de l'application Pavo: cannot open the display\n")


class NoPillOnTheApplicationHost(ShellTestCase):
    ports = (3000, 3001)

    def test_any_path_and_port_of_the_application_host(self):
        _, window = self.launch()
        home = self.wait_for_load("/")
        self.assertEqual(home["pills"], 0)
        self.assertEqual(home["historyLength"], 1)

        self.click_element(window, home, "second")
        second = self.wait_for_load("/second.html")
        self.assertEqual((second["host"], second["pills"]), ("localhost:3000", 0))

        before = self.server.report_count()
        self.click_element(window, second, "home")
        again = self.wait_for_load("/", after=before)
        before = self.server.report_count()
        self.click_element(window, again, "other-port")
        other_port = self.wait_for_load("/second.html", after=before)
        self.assertEqual((other_port["host"], other_port["pills"]), ("localhost:3001", 0))
        self.assertEqual(self.session.opened_urls(), [])


if __name__ == "__main__":
    unittest.main()
