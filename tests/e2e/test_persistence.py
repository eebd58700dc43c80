"""What the web view keeps between runs."""

import unittest

from harness import ShellTestCase, x11


class Persistence(ShellTestCase):
    window_manager = True

    def test_a_cookie_survives_a_restart(self):
        shell, window = self.launch()
        first = self.wait_for_load("/")
        self.assertNotIn("pavo_e2e=kept", first["cookieAtStart"])
        x11.close(self.env, window)
        self.assertEqual(shell.wait_exit(), 0)

        before = self.server.report_count()
        self.launch()
        second = self.wait_for_load("/", after=before)
        self.assertIn("pavo_e2e=kept", second["cookieAtStart"])


if __name__ == "__main__":
    unittest.main()
