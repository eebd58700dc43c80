"""Where navigations go: outside targets to the system's handler, the rest in the window."""

import unittest

from harness import ShellTestCase, x11
from harness.session import HANDLER_NOISE


class OutsideTargets(ShellTestCase):
    def assert_page_unchanged(self, window, load):
        """The page is still the one loaded, with the same history."""
        before = self.server.report_count()
        self.click_element(window, load, "state")
        state = self.server.wait_for_report(kind="state", after=before)
        self.assertEqual((state["url"], state["historyLength"]), (load["url"], load["historyLength"]))
        self.assertEqual(len(self.server.reports("load")), 1, "the window loaded another page")

    def test_plain_click_on_an_outside_link_goes_to_the_default_handler_normalized(self):
        _, window = self.launch()
        home = self.wait_for_load("/")
        self.click_element(window, home, "outside")
        self.assertEqual(self.session.wait_for_opened(), ["https://example.com/"])
        self.assert_page_unchanged(window, home)

    def test_mail_link_goes_to_the_default_handler(self):
        _, window = self.launch()
        home = self.wait_for_load("/")
        self.click_element(window, home, "mail")
        self.assertEqual(self.session.wait_for_opened(), ["mailto:support@pavo.ai?subject=Bonjour"])
        self.assert_page_unchanged(window, home)


class HandlerStreams(ShellTestCase):
    noisy_opener = True

    def test_the_default_handler_gets_none_of_the_shells_standard_streams(self):
        shell, window = self.launch()
        home = self.wait_for_load("/")
        self.click_element(window, home, "outside")
        self.assertEqual(self.session.wait_for_opened(), ["https://example.com/"])
        self.assertEqual(self.session.opener_streams(), ["/dev/null"] * 3)
        self.assertNotIn(HANDLER_NOISE, shell.stderr)
        self.assertNotIn(HANDLER_NOISE, shell.stdout)


class EmbeddedFrames(ShellTestCase):
    def test_outside_frame_opens_outside_loopback_frame_loads_without_the_scripts(self):
        _, window = self.launch()
        home = self.wait_for_load("/")
        self.click_element(window, home, "frames")
        self.wait_for_load("/frames.html")

        frame = self.server.wait_for_report(lambda r: r["frame"] == "frame", kind="load")
        self.assertEqual(frame["host"], "127.0.0.1:3000")
        # The back pill would show on 127.0.0.1; in a frame neither script runs.
        self.assertEqual(frame["pills"], 0)
        check = self.server.wait_for_report(kind="frame-check")
        self.assertIs(check["rewriteClaimed"], False)

        self.assertEqual(self.session.wait_for_opened(), ["https://outside.example/embedded"])
        self.assertEqual(x11.visible_windows(self.env), [window])


if __name__ == "__main__":
    unittest.main()
