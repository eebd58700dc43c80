"""Links aimed at a new tab, and page script asking for new windows."""

import unittest

from harness import ShellTestCase, x11


class NewTab(ShellTestCase):
    def test_new_tab_link_is_followed_in_the_same_window(self):
        _, window = self.launch()
        home = self.wait_for_load("/")
        self.click_element(window, home, "newtab")
        provider = self.wait_for_load("/provider.html")
        self.assertEqual((provider["host"], provider["historyLength"]), ("127.0.0.1:3000", 2))
        self.assertEqual(x11.visible_windows(self.env), [window])

    def test_click_on_an_image_inside_a_new_tab_link(self):
        _, window = self.launch()
        home = self.wait_for_load("/")
        self.click_element(window, home, "newtab-img")
        second = self.wait_for_load("/second.html")
        self.assertEqual(second["historyLength"], 2)

    def test_new_tab_link_to_an_outside_host_opens_outside(self):
        _, window = self.launch()
        home = self.wait_for_load("/")
        self.click_element(window, home, "newtab-outside")
        self.assertEqual(self.session.wait_for_opened(), ["https://outside.example/from-new-tab"])
        self.assertEqual(x11.visible_windows(self.env), [window])

    def test_new_tab_link_without_href_is_left_alone(self):
        _, window = self.launch()
        home = self.wait_for_load("/")
        self.click_element(window, home, "newtab-nohref")
        before = self.server.report_count()
        self.click_element(window, home, "state")
        state = self.server.wait_for_report(kind="state", after=before)
        self.assertEqual((state["path"], state["historyLength"]), ("/", 1))
        self.assertEqual(len(self.server.reports("load")), 1)

    def test_window_open_creates_no_window_for_any_target(self):
        _, window = self.launch()
        home = self.wait_for_load("/")
        self.click_element(window, home, "open")
        opened = self.server.wait_for_report(kind="window-open")
        self.assertEqual(opened["nulls"], [True, True, True, True])
        before = self.server.report_count()
        self.click_element(window, home, "state")
        self.server.wait_for_report(kind="state", after=before)
        self.assertEqual(x11.visible_windows(self.env), [window])
        self.assertEqual(self.session.opened_urls(), [])
        self.assertEqual(len(self.server.reports("load")), 1)


if __name__ == "__main__":
    unittest.main()
