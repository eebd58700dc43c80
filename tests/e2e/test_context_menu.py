"""The window's context menu, read and driven through the accessibility bus:
spelling suggestions for a misspelt word in the user's language, and for a
link no item that would open a new window, an "Open Link" that says where
the link goes and takes it there, and "Copy Link"."""

import unittest

from harness import ShellTestCase, wait_until, x11
from harness import accessibility

PAGE = """<!doctype html><meta charset="utf-8"><title>context</title><script src="/harness.js"></script>
<body style="margin:20px">
<a id="outside" data-click href="https://example.com/elsewhere" style="font-size:28px">outside</a><br>
<a id="inside" data-click href="/other" style="font-size:28px">inside</a><br>
<textarea id="field" data-click spellcheck="true" style="width:500px;height:60px;font-size:28px"></textarea>
<script>
  document.getElementById("field").oninput = function (event) { report("typed", { value: event.target.value }); };
</script>
</body>"""

NEW_WINDOW_ITEMS = {"Open Link in New Window", "Open Image in New Window", "Open Frame in New Window",
                    "Open Video in New Window", "Open Audio in New Window"}


class ContextMenu(ShellTestCase):
    def setUp(self):
        super().setUp()
        accessibility.enable(self.env)
        self.server.add_page("/", PAGE)
        self.server.add_page("/other", "<!doctype html><title>other</title><script src=\"/harness.js\"></script>")

    def open_page(self, lang):
        self.env["LANG"] = lang
        shell, window = self.launch()
        return shell, window, self.wait_for_load("/")

    def menu_items(self, shell, expected, what):
        return accessibility.wait_for_showing(self.env, shell.process.pid, lambda names: expected <= set(names),
                                              what=what, role="menu item")

    def misspell_and_open_menu(self, window, page, word):
        self.click_element(window, page, "field")
        # A busy machine may drop a typed key: the word is typed again until
        # the field holds exactly it.
        for _ in range(3):
            before = self.server.report_count()
            x11.key(self.env, window, "ctrl+a BackSpace")
            x11.type_text(self.env, window, word + " ")
            # The space comes last: once it is in, the typing is over.
            self.server.wait_for_report(lambda r: r["value"].endswith(" "), kind="typed", after=before)
            if self.server.reports("typed")[-1]["value"] == word + " ":
                break
        else:
            self.fail(f"could not type {word!r}")
        left, top, _, height = page["rects"]["field"]
        _, _, _, client_height = x11.geometry(self.env, window)
        # On the word, at the start of the field.
        x11.right_click(self.env, window, left + 30, client_height - page["innerHeight"] + top + height / 2)

    def check_suggestion(self, lang, word, suggestion):
        shell, window, page = self.open_page(lang)
        self.misspell_and_open_menu(window, page, word)
        self.menu_items(shell, {suggestion}, f"the suggestion {suggestion!r} for {word!r}")

    def test_a_misspelt_english_word_gets_suggestions_under_an_english_locale(self):
        self.check_suggestion("en_US.UTF-8", "helo", "hello")

    def test_a_misspelt_french_word_gets_suggestions_under_a_french_locale(self):
        self.check_suggestion("fr_FR.UTF-8", "bonjoure", "bonjour")

    def test_a_link_menu_says_where_the_link_goes_and_opens_no_window(self):
        shell, window, page = self.open_page("en_US.UTF-8")

        self.click_element(window, page, "outside", button=x11.right_click)
        items = self.menu_items(shell, {"Open Link in Browser", "Copy Link Location"}, "the outside link's menu")
        self.assertFalse(NEW_WINDOW_ITEMS & set(items), items)
        self.assertNotIn("Open Link", items)
        self.assertTrue(accessibility.press(self.env, shell.process.pid, "Open Link in Browser"))
        self.assertEqual(self.session.wait_for_opened(1), ["https://example.com/elsewhere"])

        before = self.server.report_count()
        self.click_element(window, page, "inside", button=x11.right_click)
        items = self.menu_items(shell, {"Open Link", "Copy Link Location"}, "the inside link's menu")
        self.assertFalse(NEW_WINDOW_ITEMS & set(items), items)
        self.assertNotIn("Open Link in Browser", items)
        self.assertTrue(accessibility.press(self.env, shell.process.pid, "Open Link"))
        self.wait_for_load("/other", after=before)
        self.assertEqual(self.session.opened_urls(), ["https://example.com/elsewhere"])

    def test_the_link_items_speak_french_under_a_french_locale(self):
        shell, window, page = self.open_page("fr_FR.UTF-8")
        self.click_element(window, page, "outside", button=x11.right_click)
        self.menu_items(shell, {"Ouvrir le lien dans le navigateur"}, "the French item of the outside link")


if __name__ == "__main__":
    unittest.main()
