"""What the web view does by default and must keep doing in this window:
window.print() opens the print dialog, <input type="file"> opens the file
chooser and the page gets the chosen file, and the page's full-screen request
fills the screen until Escape."""

import os
import unittest

from harness import ShellTestCase, wait_until, x11

PAGE = """<!doctype html><meta charset="utf-8"><title>defaults</title><script src="/harness.js"></script>
<button id="print" data-click style="font-size:28px" onclick="window.print()">print</button>
<input id="file" data-click type="file" style="font-size:28px">
<button id="full" data-click style="font-size:28px"
        onclick="document.documentElement.requestFullscreen().catch(function (e) { report('full-error', { name: e.name }); })">full</button>
<script>
  document.getElementById("file").onchange = function (event) {
    var file = event.target.files[0];
    file.text().then(function (text) { report("file", { name: file.name, text: text }); });
  };
  document.addEventListener("fullscreenchange", function () {
    report("fullscreen", { on: document.fullscreenElement !== null });
  });
</script>"""


class WebViewDefaults(ShellTestCase):
    window_manager = True

    def setUp(self):
        super().setUp()
        self.server.add_page("/", PAGE)

    def open_page(self):
        _, window = self.launch()
        return window, self.wait_for_load("/")

    def test_window_print_opens_the_print_dialog(self):
        window, page = self.open_page()
        self.click_element(window, page, "print")
        dialog = x11.wait_for_window(self.env, name="^Print$")
        x11.key(self.env, dialog, "Escape")
        wait_until(lambda: not x11.visible_windows(self.env, "^Print$"), what="the print dialog to close")

    def test_a_file_input_opens_the_chooser_and_the_page_gets_the_file(self):
        chosen = os.path.join(self.session.home, "notes.txt")
        with open(chosen, "w", encoding="utf-8") as handle:
            handle.write("des notes\n")
        window, page = self.open_page()
        before = self.server.report_count()
        self.click_element(window, page, "file")
        chooser = wait_until(lambda: x11.open_menus(self.env, window), what="the file chooser")[0]
        # Typed as a path, as a user may.
        x11.key(self.env, chooser, "ctrl+l")
        x11.type_text(self.env, chooser, chosen)
        # The chooser reads the folder as the path is typed, and a Return that
        # comes before it has takes nothing: pressed again while it stays open.
        def chosen():
            got = [r for r in self.server.reports()[before:] if r.get("kind") == "file"]
            if not got and chooser in x11.open_menus(self.env, window):
                x11.key(self.env, chooser, "Return")
            return got[0] if got else None

        got = wait_until(chosen, interval=1.0, what="the chosen file in the page")
        self.assertEqual((got["name"], got["text"]), ("notes.txt", "des notes\n"))

    def test_the_pages_full_screen_request_fills_the_screen_and_escape_leaves_it(self):
        window, page = self.open_page()
        before = self.server.report_count()
        self.click_element(window, page, "full")
        self.assertTrue(self.server.wait_for_report(kind="fullscreen", after=before)["on"])
        wait_until(lambda: "_NET_WM_STATE_FULLSCREEN" in x11.net_wm_state(self.env, window),
                   what="the window to fill the screen")

        before = self.server.report_count()
        x11.key(self.env, window, "Escape")
        self.assertFalse(self.server.wait_for_report(kind="fullscreen", after=before)["on"])
        wait_until(lambda: "_NET_WM_STATE_FULLSCREEN" not in x11.net_wm_state(self.env, window),
                   what="the window to leave full screen")


if __name__ == "__main__":
    unittest.main()
