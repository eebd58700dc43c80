"""The window reopens with the size, place and mode it had when the shell last quit."""

import json
import os
import subprocess
import unittest

from harness import Session, ShellTestCase, wait_until, x11

FIELDS = ["width", "height", "x", "y", "prev_x", "prev_y", "maximized", "visible", "decorated", "fullscreen"]


def state_file(session):
    return os.path.join(session.config_home, "ai.pavo.desktop", ".window-state.json")


def write_state(session, **main):
    """A state file holding one window, "main", with the fields given (the rest as a plain window)."""
    state = {"width": 1280, "height": 860, "x": 0, "y": 0, "prev_x": 0, "prev_y": 0, "maximized": False,
             "visible": True, "decorated": True, "fullscreen": False}
    state.update(main)
    os.makedirs(os.path.dirname(state_file(session)), exist_ok=True)
    with open(state_file(session), "w", encoding="utf-8") as handle:
        json.dump({"main": state}, handle, indent=2)


def _wmctrl(env, window, *arguments):
    subprocess.run(["wmctrl", "-i", "-r", hex(window), *arguments], env=env, check=True, capture_output=True,
                   timeout=60)


# The application page, telling the test whenever the web view changes size.
RESIZE_REPORTING_PAGE = """<!doctype html><title>window state</title><script src="/harness.js"></script>
<script>addEventListener("resize", function () { report("resize"); });</script>"""


def place(env, window, x, y, width, height):
    """Moves and resizes the window through the window manager, as a user's drag would."""
    _wmctrl(env, window, "-e", f"0,{x},{y},{width},{height}")

    def arrived():
        left, top, w, h = x11.geometry(env, window)
        # The client area sits inside the frame, a few pixels right of and below it.
        return (w, h) == (width, height) and 0 <= left - x < 50 and 0 <= top - y < 50

    wait_until(arrived, timeout=30, what=f"the window at {x},{y} sized {width}x{height}")


def maximized(env, window):
    state = x11.net_wm_state(env, window)
    return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state


def set_maximized(env, window, on):
    _wmctrl(env, window, "-b", f"{'add' if on else 'remove'},maximized_vert,maximized_horz")
    wait_until(lambda: maximized(env, window) == on, timeout=30,
               what=f"the window to be {'maximised' if on else 'un-maximised'}")


class WindowStateCase(ShellTestCase):
    window_manager = True

    def setUp(self):
        super().setUp()
        self.server.add_page("/", RESIZE_REPORTING_PAGE)

    def launch_loaded(self):
        """Starts the shell and waits until its page has loaded (and listens)."""
        before = self.server.report_count()
        shell, window = self.launch()
        self.wait_for_load("/", after=before)
        return shell, window

    def change(self, action, page_width):
        """Runs an action that resizes the window and waits until the page has seen
        the new width: the shell has then taken in the window's new geometry."""
        before = self.server.report_count()
        action()
        self.server.wait_for_report(lambda report: report["innerWidth"] == page_width, kind="resize", after=before,
                                    what=f"the page to be {page_width} pixels wide")

    def quit(self, shell, window):
        x11.close(self.env, window)
        self.assertEqual(shell.wait_exit(), 0)
        self.assertEqual(shell.own_stderr, "")

    def saved(self, session=None):
        """The state file's windows, after checking that it is written exactly as specified."""
        with open(state_file(session or self.session), encoding="utf-8") as handle:
            text = handle.read()
        states = json.loads(text)
        # Two-space indentation, one member per line, ": " and no final newline:
        # what Python's own pretty printer writes for the same value.
        self.assertEqual(text, json.dumps(states, indent=2, ensure_ascii=False))
        for label, state in states.items():
            self.assertEqual(list(state), FIELDS, label)
        return states


class FirstRunAndRestart(WindowStateCase):
    def test_first_run_writes_main_and_the_next_run_comes_back_in_place(self):
        self.assertFalse(os.path.exists(state_file(self.session)))
        shell, window = self.launch_loaded()
        self.assertEqual(x11.geometry(self.env, window)[2:], (1280, 860))
        self.quit(shell, window)
        first = self.saved()
        self.assertEqual(list(first), ["main"])
        self.assertEqual((first["main"]["width"], first["main"]["height"]), (1280, 860))
        self.assertEqual([first["main"][f] for f in FIELDS[6:]], [False, True, True, False])

        shell, window = self.launch_loaded()
        self.change(lambda: place(self.env, window, 210, 130, 1000, 700), 1000)
        moved_to = x11.geometry(self.env, window)
        self.quit(shell, window)
        second = self.saved()["main"]
        self.assertEqual((second["width"], second["height"]), (1000, 700))
        self.assertFalse(second["maximized"])

        shell, window = self.launch()
        wait_until(lambda: x11.geometry(self.env, window) == moved_to, timeout=30,
                   what=f"the window back at {moved_to}")
        self.quit(shell, window)
        third = self.saved()["main"]
        self.assertEqual([third[f] for f in ["width", "height", "x", "y", "maximized"]],
                         [second[f] for f in ["width", "height", "x", "y", "maximized"]])


class Maximised(WindowStateCase):
    def test_quit_maximised_comes_back_maximised_and_unmaximises_to_the_earlier_place(self):
        shell, window = self.launch_loaded()
        self.change(lambda: place(self.env, window, 180, 120, 1000, 700), 1000)
        before = x11.geometry(self.env, window)
        self.change(lambda: set_maximized(self.env, window, True), self.session.display.size[0])
        self.quit(shell, window)
        state = self.saved()["main"]
        self.assertTrue(state["maximized"])
        self.assertEqual((state["width"], state["height"]), (1000, 700), "the size from before maximising")
        self.assertNotEqual((state["x"], state["y"]), (state["prev_x"], state["prev_y"]))

        shell, window = self.launch()
        wait_until(lambda: maximized(self.env, window), timeout=30, what="the window to come back maximised")
        set_maximized(self.env, window, False)
        try:
            wait_until(lambda: x11.geometry(self.env, window) == before, timeout=30,
                       what=f"un-maximising to return to {before}")
        except AssertionError:
            raise AssertionError(f"un-maximised to {x11.geometry(self.env, window)}, not {before}; saved {state}")
        self.quit(shell, window)


    def test_a_restart_while_maximised_keeps_the_normal_size_and_place(self):
        # Quitting while still maximised must not record the geometry the
        # window passed through while it was being restored.
        write_state(self.session, width=1000, height=700, x=0, y=0, prev_x=180, prev_y=120, maximized=True)
        shell, window = self.launch_loaded()
        wait_until(lambda: maximized(self.env, window), timeout=30, what="the window to come back maximised")
        self.quit(shell, window)
        state = self.saved()["main"]
        self.assertEqual([state[f] for f in ["width", "height", "prev_x", "prev_y", "maximized"]],
                         [1000, 700, 180, 120, True], state)


class AppearsInPlace(WindowStateCase):
    def test_the_window_is_first_shown_with_its_saved_size_and_place(self):
        write_state(self.session, width=1000, height=700, x=210, y=130, prev_x=0, prev_y=0, maximized=False)
        shell, window = self.launch()
        left, top, width, height = x11.geometry(self.env, window)
        self.assertEqual((width, height), (1000, 700), "the size as the window first appears")
        self.assertTrue(0 <= left - 210 < 50 and 0 <= top - 130 < 50, f"first shown at {left},{top}")
        self.quit(shell, window)


class Minimised(WindowStateCase):
    def test_quit_minimised_keeps_the_geometry_from_before(self):
        shell, window = self.launch_loaded()
        self.change(lambda: place(self.env, window, 240, 160, 1000, 700), 1000)
        self.quit(shell, window)
        expected = self.saved()["main"]

        shell, window = self.launch()
        wait_until(lambda: x11.geometry(self.env, window)[2:] == (1000, 700), timeout=30,
                   what="the saved size")
        x11.minimize(self.env, window)
        wait_until(lambda: "_NET_WM_STATE_HIDDEN" in x11.net_wm_state(self.env, window), timeout=30,
                   what="the window to be minimised")
        self.quit(shell, window)
        state = self.saved()["main"]
        self.assertEqual([state[f] for f in FIELDS[:4]], [expected[f] for f in FIELDS[:4]])


class MonitorGone(WindowStateCase):
    # A wide screen first: the window goes where the later, narrower one ends.
    def setUp(self):
        super().setUp()
        self.session.stop()
        self.session = Session(window_manager=True, screen=(2400, 1200)).start()
        self.addCleanup(self.session.stop)
        self.env = self.session.env

    def test_size_is_restored_and_the_place_left_to_the_system(self):
        shell, window = self.launch_loaded()
        self.change(lambda: place(self.env, window, 1300, 150, 1000, 700), 1000)
        self.quit(shell, window)
        wide = self.saved()["main"]
        self.assertGreaterEqual(wide["x"], 1280)

        # "Restart" the display smaller: a new session given the same state file.
        narrow = Session(window_manager=True, screen=(1280, 1024)).start()
        self.addCleanup(narrow.stop)
        os.makedirs(os.path.dirname(state_file(narrow)))
        with open(state_file(self.session), "rb") as source, open(state_file(narrow), "wb") as target:
            target.write(source.read())
        self.session, self.env = narrow, narrow.env

        shell, window = self.launch()
        wait_until(lambda: x11.geometry(self.env, window)[2:] == (1000, 700), timeout=30, what="the saved size")
        left, top, _, _ = x11.geometry(self.env, window)
        self.assertLess(left, 1280, "the window is on the screen, where the system put it")
        self.quit(shell, window)


class InvalidFile(WindowStateCase):
    def test_an_invalid_file_gives_the_built_in_size_then_a_fresh_file(self):
        os.makedirs(os.path.dirname(state_file(self.session)))
        with open(state_file(self.session), "w", encoding="utf-8") as handle:
            # Everything but "fullscreen": the whole file is ignored.
            handle.write('{"main": {"width": 1000, "height": 700, "x": 300, "y": 200, "prev_x": 0, "prev_y": 0, '
                         '"maximized": false, "visible": true, "decorated": true}}')
        shell, window = self.launch_loaded()
        self.assertEqual(x11.geometry(self.env, window)[2:], (1280, 860))
        self.quit(shell, window)
        state = self.saved()["main"]
        self.assertEqual((state["width"], state["height"]), (1280, 860))
        self.assertFalse(state["fullscreen"])


if __name__ == "__main__":
    unittest.main()
