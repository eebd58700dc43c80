"""The shell's own page when the application cannot be reached: it stands in
for the failed address until a retry, by its button or by itself when the
network comes back, loads the application there; navigations that were
cancelled, refused or downloaded never bring it up."""

import os

from harness import ShellTestCase, WaitTimeout, wait_until, x11

APP = "http://localhost:3000/"
# The retry button of the shell's own pages.
BUTTON_COLOUR = "#0A66D8"

PAGE = """<!doctype html>
<html>
<head><meta charset="utf-8"><title>app</title><script src="/harness.js"></script></head>
<body>
<a id="outside" data-click href="https://outside.example/docs">outside</a>
<a id="attachment" data-click href="/files/report">attachment</a>
<button id="state" data-click data-report>report state</button>
</body>
</html>
"""


class ApplicationUnreachable(ShellTestCase):
    window_manager = True

    def setUp(self):
        super().setUp()
        # Down before the shell starts, so that its first load fails.
        self.server.stop()

    def unreachable_page(self, window):
        """The middle of the unreachable page's button, once it is drawn."""
        return wait_until(lambda: x11.colour_centre(self.env, window, BUTTON_COLOUR),
                          what="the shell's unreachable page")

    def assert_loaded_in_place_of_the_page(self, report):
        self.assertEqual(report["url"], APP)
        # The page stood at the failed address and the retry replaced it:
        # history holds the application's address once, nothing else.
        self.assertEqual(report["historyLength"], 1)

    def test_retry_loads_the_application_once_the_server_is_back(self):
        shell, window = self.launch()
        button = self.unreachable_page(window)
        self.server.start()

        # The page may not take clicks the moment it is drawn: click until
        # the button answers.
        before = self.server.report_count()

        def click_loads():
            x11.click(self.env, window, *button)
            try:
                return self.wait_for_load("/", after=before, timeout=5)
            except WaitTimeout:
                return None

        report = wait_until(click_loads, timeout=90, what="the load the button asks for")
        self.assert_loaded_in_place_of_the_page(report)
        # The load report can come before the new page is painted.
        wait_until(lambda: x11.colour_centre(self.env, window, BUTTON_COLOUR) is None,
                   what="the unreachable page to be gone from the screen")
        self.assertTrue(shell.running())

    def test_the_application_loads_by_itself_when_the_network_comes_back(self):
        network = self.start_network_portal()
        shell, window = self.launch()
        self.unreachable_page(window)
        self.server.start()
        before = self.server.report_count()

        network.set_available(True)

        self.assert_loaded_in_place_of_the_page(self.wait_for_load("/", after=before))
        self.assertTrue(shell.running())


class NavigationsThatAreNotFailures(ShellTestCase):
    def test_a_link_handed_to_the_system_and_a_download_leave_the_page_in_place(self):
        self.server.add_page("/", PAGE)
        self.server.add_page("/files/report", b"quarterly figures\n", content_type="text/plain",
                             headers={"Content-Disposition": 'attachment; filename="report.txt"'})
        _, window = self.launch()
        page = self.wait_for_load("/")

        # Both are main-frame web addresses the view gives up on: one
        # cancelled by the navigation hook, one turned into a download.
        self.click_element(window, page, "outside")
        self.session.wait_for_opened(1)
        self.click_element(window, page, "attachment")
        wait_until(lambda: self.downloaded(), what="the attachment to be saved")

        before = self.server.report_count()
        self.click_element(window, page, "state")
        state = self.server.wait_for_report(kind="state", after=before, what="the application page to answer")
        self.assertEqual(state["url"], APP)
        self.assertEqual(len([r for r in self.server.reports("load") if r["path"] == "/"]), 1)
        # The load report can come before the new page is painted.
        wait_until(lambda: x11.colour_centre(self.env, window, BUTTON_COLOUR) is None,
                   what="the unreachable page to be gone from the screen")

    def downloaded(self):
        folder = self.session.download_dir
        return os.path.isdir(folder) and os.listdir(folder)
