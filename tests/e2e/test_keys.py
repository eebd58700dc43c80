"""Editing shortcuts reach the page first; the Edit menu acts only on keys the page leaves alone."""

import unittest

from harness import ShellTestCase, x11

# A text field holding a known text, with the caret after its third character.
# `claims` lists the keys (as "ctrl+z") whose keydown the page handles itself.
PAGE = """<!doctype html><title>keys</title><script src="/harness.js"></script>
<textarea id="field">abcdef</textarea>
<script>
  var claims = %s;
  var field = document.getElementById("field");
  addEventListener("load", function () { field.focus(); field.setSelectionRange(3, 3); });
  field.addEventListener("input", function () { report("input", { value: field.value }); });
  addEventListener("keydown", function (event) {
    var name = (event.ctrlKey ? "ctrl+" : "") + (event.shiftKey ? "shift+" : "") + event.key.toLowerCase();
    if (claims.indexOf(name) >= 0) event.preventDefault();
    if (event.key === "Control" || event.key === "Shift") return;
    // After the key's default action, whatever it was.
    setTimeout(function () {
      report("key", { key: name, prevented: event.defaultPrevented, value: field.value,
                      selection: [field.selectionStart, field.selectionEnd] });
    }, 0);
  });
</script>"""


class EditingKeys(ShellTestCase):
    def press(self, window, keys, name):
        before = self.server.report_count()
        x11.key(self.env, window, keys)
        return self.server.wait_for_report(lambda report: report["key"] == name, kind="key", after=before,
                                           what=f"the page to see {name}")

    def open_page(self, claims):
        self.server.add_page("/", PAGE % repr(claims).replace("'", '"'))
        before = self.server.report_count()
        shell, window = self.launch()
        self.wait_for_load("/", after=before)
        return shell, window

    def test_a_page_that_handles_select_all_and_undo_itself_gets_them_alone(self):
        _, window = self.open_page(["ctrl+a", "ctrl+z"])
        self.press(window, "x", "x")
        for keys, name in (("ctrl+a", "ctrl+a"), ("ctrl+z", "ctrl+z")):
            self.assertTrue(self.press(window, keys, name)["prevented"], name)
        # Keys are handled in order: had the menu undone or selected anything
        # for the page, the next key would find it done.
        seen = self.press(window, "y", "y")
        self.assertEqual((seen["value"], seen["selection"]), ("abcxydef", [5, 5]))

    def test_a_page_that_leaves_the_keys_alone_gets_the_usual_editing(self):
        _, window = self.open_page([])
        seen = self.press(window, "ctrl+a", "ctrl+a")
        self.assertFalse(seen["prevented"])
        self.assertEqual(seen["selection"], [0, 6], "select all")
        self.press(window, "x", "x")
        # Undo is the menu's (the web view has no key binding for it): it comes
        # after the page has let the keydown go.
        before = self.server.report_count()
        self.assertFalse(self.press(window, "ctrl+z", "ctrl+z")["prevented"])
        self.server.wait_for_report(lambda report: report["value"] == "abcdef", kind="input", after=before,
                                    what="undo to bring the text back")

    def test_f10_reaches_the_page(self):
        _, window = self.open_page([])
        self.assertEqual(self.press(window, "F10", "f10")["key"], "f10")


if __name__ == "__main__":
    unittest.main()
