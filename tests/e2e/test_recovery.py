"""The window after its page's content process dies: the page comes back by
itself, and content that keeps dying gives way to the shell's own page."""

import os
import signal

from harness import ShellTestCase, WaitTimeout, wait_until, x11

# Reports the application's name through the bridge once loaded, so that a
# reload shows the bridge's scripts ran again in the new document.
PAGE = """<!doctype html><title>app</title><script src="/harness.js"></script>
<script>
  addEventListener("load", function () {
    __PAVO__.app.getName().then(function (name) { report("bridge", { name: name }); },
                                function (error) { report("bridge", { error: String(error) }); });
  });
</script>"""

# The retry button of the shell's own page.
BUTTON_COLOUR = "#0A66D8"


def content_processes(shell):
    """The web content processes the shell started (they share its process group)."""
    found = set()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/comm", encoding="utf-8") as handle:
                name = handle.read().strip()
            if name.startswith("WebKitWebProces") and os.getpgid(int(entry)) == shell.process.pid:
                found.add(int(entry))
        except (FileNotFoundError, ProcessLookupError):
            continue
    return found


def kill_content(shell, already_killed):
    """Kills the content process that replaced those killed before.

    Only one that is up: WebKit's UI process aborts ("readPIDFromPeer:
    Unexpected short read from PID socket") when a sandboxed content process
    dies while it is being launched, which no shell can recover from."""
    fresh = wait_until(lambda: content_processes(shell) - already_killed, timeout=60,
                       what="a new web content process")
    for pid in fresh:
        os.kill(pid, signal.SIGKILL)
    already_killed |= fresh


class ContentProcessDies(ShellTestCase):
    window_manager = True

    def setUp(self):
        super().setUp()
        self.server.add_page("/", PAGE)

    def bridge_reports(self):
        return [r for r in self.server.reports("bridge") if r["path"] == "/"]

    def test_the_page_reloads_where_it_was_with_its_scripts(self):
        shell, _ = self.launch()
        wait_until(lambda: self.bridge_reports(), what="the first load's bridge call")

        kill_content(shell, set())

        reports = wait_until(lambda: self.bridge_reports()[1:], what="the reload's bridge call")
        self.assertEqual(reports[0]["name"], "Pavo")
        self.assertTrue(shell.running())

    def test_a_content_that_keeps_dying_gives_way_to_the_shell_page_whose_button_reloads(self):
        shell, window = self.launch()
        wait_until(lambda: self.bridge_reports(), what="the first load")
        killed = set()
        # Each death within the minute waits for the page it interrupts to be
        # up: the first two are reloaded, the third is one too many.
        for _ in range(2):
            before = len(self.bridge_reports())
            kill_content(shell, killed)
            wait_until(lambda: self.bridge_reports()[before:], what="the reload")
        kill_content(shell, killed)
        # Only the shell's own page draws the button, so it is not the last
        # picture of the application's page.
        wait_until(lambda: self.retry_button(window), what="the shell's own page")
        # Dying again there brings the same page back, not the application.
        kill_content(shell, killed)
        wait_until(lambda: content_processes(shell) - killed, what="the content process that replaces it")
        self.assertTrue(shell.running())

        # The new page may not be drawn yet, and a click on the old picture
        # goes nowhere: click until the button answers.
        before = len(self.bridge_reports())
        button = self.retry_button(window)

        def click_loads():
            x11.click(self.env, window, *button)
            try:
                return wait_until(lambda: self.bridge_reports()[before:], timeout=5, what="a load")
            except WaitTimeout:
                return None

        reports = wait_until(click_loads, timeout=90, what="the load the button asks for")
        self.assertEqual(reports[0]["name"], "Pavo")
        # One request of the page per load: the first, two reloads and the button's.
        self.assertEqual([r["path"] for r in self.server.requests() if r["method"] == "GET"].count("/"), 4)
        self.assertTrue(shell.running())
        self.assertEqual(shell.own_stderr, "")

    def retry_button(self, window):
        """The middle of the shell page's button in the window, or None."""
        return x11.colour_centre(self.env, window, BUTTON_COLOUR)
