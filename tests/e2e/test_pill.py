"""The back pill on pages that are not the application's."""

import unittest

from harness import ShellTestCase, x11


class BackPill(ShellTestCase):
    def click_retour(self, window, load):
        # The button sits at the left of the pill, 12 px from the bottom-left corner.
        _, _, _, client_height = x11.geometry(self.env, window)
        offset = client_height - load["innerHeight"]
        x11.click(self.env, window, 45, offset + load["innerHeight"] - 27)

    def test_provider_page_shows_a_closed_pill_and_retour_goes_back(self):
        _, window = self.launch()
        home = self.wait_for_load("/")
        self.click_element(window, home, "provider")
        provider = self.wait_for_load("/provider.html")
        self.assertEqual(provider["host"], "127.0.0.1:3000")
        self.assertEqual(provider["pills"], 1)
        # Page script cannot reach into it: the shadow root is closed.
        self.assertIs(provider["pillShadowRootVisible"], False)
        self.assertEqual(provider["pillChildrenVisible"], 0)
        self.assertEqual(provider["historyLength"], 2)

        before = self.server.report_count()
        self.click_retour(window, provider)
        back = self.wait_for_load("/", after=before)
        self.assertEqual(back["host"], "localhost:3000")
        self.assertEqual(self.session.opened_urls(), [])

    def test_retour_with_one_history_entry_loads_the_application_url(self):
        # The application's first page replaces itself with a provider page, so
        # the window's history holds that one entry.
        self.server.add_page("/", '<!doctype html><script>location.replace('
                                  '"http://127.0.0.1:3000/provider.html")</script>', times=1)
        _, window = self.launch()
        provider = self.wait_for_load("/provider.html")
        self.assertEqual((provider["historyLength"], provider["pills"]), (1, 1))

        before = self.server.report_count()
        self.click_retour(window, provider)
        home = self.wait_for_load("/", after=before)
        self.assertEqual(home["url"], "http://localhost:3000/")

    def test_a_page_with_the_pill_id_gets_no_second_pill(self):
        _, window = self.launch()
        home = self.wait_for_load("/")
        self.click_element(window, home, "existing-pill")
        page = self.wait_for_load("/existing-pill.html")
        self.assertEqual(page["pills"], 1)
        self.assertIs(page["pillShadowRootVisible"], False)
        self.assertEqual(page["pillChildrenVisible"], 0)


if __name__ == "__main__":
    unittest.main()
