"""What a page asks permission for: the application's own pages get a
question in a dialog over the window, whose answer is kept per origin and
kind in the application's data folder; a provider's page (an origin the
permission table does not count as the application's) is refused without a
question. The dialog is answered through the accessibility bus, by its
buttons' names."""

import json
import os
import unittest

from harness import ShellTestCase, echo_shell_binary, wait_until, x11
from harness import accessibility

# Each click asks again and reports how it ended: "allowed", or the error's
# name ("denied" for a refusal).
PAGE = """<!doctype html><meta charset="utf-8"><title>asks</title><script src="/harness.js"></script>
<button id="location" data-click style="font-size:28px">where am I</button>
<a id="again" data-click href="/" style="font-size:28px">again</a>
<script>
  document.getElementById("location").onclick = function () {
    navigator.geolocation.getCurrentPosition(
      function () { report("answer", { result: "allowed" }); },
      function (error) {
        report("answer", { result: error.code === error.PERMISSION_DENIED ? "denied" : "allowed" });
      },
      // No location service answers under test: an allowed request ends in a timeout.
      { timeout: 3000 });
  };
</script>"""

# The camera and microphone, in the test build (pavo-desktop-echo), which
# gives the engine's simulated devices: a page is asked about devices only
# when there are some.
MEDIA_PAGE = """<!doctype html><meta charset="utf-8"><title>call</title><script src="/harness.js"></script>
<button id="location" data-click style="font-size:28px">call</button>
<a id="again" data-click href="/" style="font-size:28px">again</a>
<script>
  document.getElementById("location").onclick = function () {
    navigator.mediaDevices.getUserMedia({ audio: true, video: true }).then(
      function (stream) {
        stream.getTracks().forEach(function (track) { track.stop(); });
        report("answer", { result: "allowed" });
      },
      function (error) { report("answer", { result: error.name === "NotAllowedError" ? "denied" : error.name }); });
  };
</script>"""

QUESTION_TITLE = "^Permission Request$"


class PermissionPrompts(ShellTestCase):
    ports = (3000, 3001)

    def setUp(self):
        super().setUp()
        accessibility.enable(self.env)
        self.server.add_page("/", PAGE)
        self.answers_file = os.path.join(self.session.data_home, "ai.pavo.desktop", "permissions.json")

    def ask(self, window, page):
        before = self.server.report_count()
        self.click_element(window, page, "location")
        return before

    def load_again(self, window, page):
        """A new document of the same page: the engine keeps an answer for
        the life of a document, the shell for the origin."""
        before = self.server.report_count()
        self.click_element(window, page, "again")
        return self.wait_for_load("/", after=before)

    def answer_after(self, before):
        return self.server.wait_for_report(kind="answer", after=before,
                                           what=f"the page's answer; reports: {self.server.reports()[before:]}")["result"]

    def question_shown(self):
        return x11.wait_for_window(self.env, name=QUESTION_TITLE)

    def test_the_answer_allow_is_asked_once_and_kept_for_the_origin(self):
        shell, window = self.launch()
        page = self.wait_for_load("/")

        before = self.ask(window, page)
        self.question_shown()
        self.assertTrue(accessibility.press(self.env, shell.process.pid, "Allow"))
        self.assertEqual(self.answer_after(before), "allowed")
        wait_until(lambda: not x11.visible_windows(self.env, QUESTION_TITLE), what="the question to go")

        # Asked again by the next document: answered at once, with no question.
        page = self.load_again(window, page)
        before = self.ask(window, page)
        self.assertEqual(self.answer_after(before), "allowed")
        self.assertEqual(x11.visible_windows(self.env, QUESTION_TITLE), [])
        with open(self.answers_file, encoding="utf-8") as handle:
            self.assertEqual(json.load(handle), {"http://localhost:3000": {"location": "allow"}})

    def test_deny_is_kept_and_closing_the_question_answers_for_this_time_only(self):
        shell, window = self.launch()
        page = self.wait_for_load("/")

        # Closed with Escape: refused, nothing kept, asked again next time.
        before = self.ask(window, page)
        question = self.question_shown()
        x11.key(self.env, question, "Escape")
        self.assertEqual(self.answer_after(before), "denied")
        self.assertFalse(os.path.exists(self.answers_file))

        page = self.load_again(window, page)
        before = self.ask(window, page)
        self.question_shown()
        self.assertTrue(accessibility.press(self.env, shell.process.pid, "Deny"))
        self.assertEqual(self.answer_after(before), "denied")

        page = self.load_again(window, page)
        before = self.ask(window, page)
        self.assertEqual(self.answer_after(before), "denied")
        self.assertEqual(x11.visible_windows(self.env, QUESTION_TITLE), [])
        with open(self.answers_file, encoding="utf-8") as handle:
            self.assertEqual(json.load(handle), {"http://localhost:3000": {"location": "deny"}})

    def test_a_kept_answer_survives_a_restart_and_a_damaged_file_only_asks_again(self):
        os.makedirs(os.path.dirname(self.answers_file))
        with open(self.answers_file, "w", encoding="utf-8") as handle:
            json.dump({"http://localhost:3000": {"location": "allow"}}, handle)
        shell, window = self.launch()
        page = self.wait_for_load("/")
        before = self.ask(window, page)
        self.assertEqual(self.answer_after(before), "allowed")
        self.assertEqual(x11.visible_windows(self.env, QUESTION_TITLE), [])
        shell.stop()

        with open(self.answers_file, "w", encoding="utf-8") as handle:
            handle.write('{"http://localhost:3000": {"location": "allow"')
        shell, window = self.launch()
        page = self.wait_for_load("/", after=self.server.report_count())
        self.ask(window, page)
        self.question_shown()
        self.assertTrue(shell.running())

    def test_a_providers_page_is_refused_without_a_question(self):
        # The application sends the window to a page the table does not count as its own.
        self.server.add_page("/", '<!doctype html><script>location.href = "http://localhost:3001/provider";</script>')
        self.server.add_page("/provider", PAGE)
        shell, window = self.launch()
        page = self.wait_for_load("/provider")
        self.assertTrue(page["url"].startswith("http://localhost:3001/"), page["url"])
        before = self.ask(window, page)
        self.assertEqual(self.answer_after(before), "denied")
        self.assertEqual(x11.visible_windows(self.env, QUESTION_TITLE), [])
        self.assertFalse(os.path.exists(self.answers_file))

    def test_a_call_asks_once_for_camera_and_microphone_and_a_provider_is_refused(self):
        self.server.add_page("/", MEDIA_PAGE)
        self.server.add_page("/provider", MEDIA_PAGE)
        shell, window = self.launch(echo_shell_binary())
        page = self.wait_for_load("/")

        before = self.ask(window, page)
        self.question_shown()
        self.assertTrue(accessibility.press(self.env, shell.process.pid, "Allow"))
        self.assertEqual(self.answer_after(before), "allowed")
        wait_until(lambda: not x11.visible_windows(self.env, QUESTION_TITLE), what="the question to go")

        page = self.load_again(window, page)
        before = self.ask(window, page)
        self.assertEqual(self.answer_after(before), "allowed")
        self.assertEqual(x11.visible_windows(self.env, QUESTION_TITLE), [])
        with open(self.answers_file, encoding="utf-8") as handle:
            self.assertEqual(json.load(handle), {"http://localhost:3000": {"camera": "allow", "microphone": "allow"}})

        # The same call from a page the table does not count as the application's.
        self.server.add_page("/", '<!doctype html><script>location.href = "http://localhost:3001/provider";</script>')
        before = self.server.report_count()
        self.click_element(window, page, "again")
        page = self.wait_for_load("/provider", after=before)
        before = self.ask(window, page)
        self.assertEqual(self.answer_after(before), "denied")
        self.assertEqual(x11.visible_windows(self.env, QUESTION_TITLE), [])

if __name__ == "__main__":
    unittest.main()
