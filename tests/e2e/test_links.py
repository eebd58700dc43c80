"""Where navigations go: outside targets to the system's handler, the rest in the window."""

import os
import unittest

from harness import ShellTestCase, wait_until, x11
from harness.session import HANDLER_NOISE, TEST_SCHEME


class LinkCase(ShellTestCase):
    def assert_page_unchanged(self, window, load):
        """The page is still the one loaded, with the same history."""
        before = self.server.report_count()
        self.click_element(window, load, "state")
        state = self.server.wait_for_report(kind="state", after=before)
        self.assertEqual((state["url"], state["historyLength"]), (load["url"], load["historyLength"]))
        self.assertEqual(len(self.server.reports("load")), 1, "the window loaded another page")


class OutsideTargets(LinkCase):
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

    def test_a_mail_link_loses_the_files_it_would_attach(self):
        self.server.add_page("/", '<!doctype html><script src="/harness.js"></script><a id="mail" data-click '
                                  'href="mailto:support@pavo.ai?attach=/etc/passwd&subject=Bonjour'
                                  '&Attachment=%2Fetc%2Fshadow">write to us</a>')
        _, window = self.launch()
        self.click_element(window, self.wait_for_load("/"), "mail")
        self.assertEqual(self.session.wait_for_opened(), ["mailto:support@pavo.ai?subject=Bonjour"])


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


# Links of each kind, a button whose one click leads to several navigations to
# a registered scheme, and the test's own script (@SCRIPT@).
HANDOVER_PAGE = """<!doctype html>
<html>
<head><meta charset="utf-8"><title>Hand-over</title><script src="/harness.js"></script></head>
<body>
<a id="scheme" data-click href="@SCHEME@:join?room=7">meeting</a>
<a id="file" data-click href="@FILE_URL@">local file</a>
<a id="join" data-click href="/join">meeting, through the application</a>
<a id="after" data-click href="https://outside.example/after">outside, clicked last</a>
<button id="many" data-click>one click, many navigations</button>
<button id="state" data-click data-report>report state</button>
<script>
  var FILE_URL = "@FILE_URL@";
  document.getElementById("many").addEventListener("click", function () {
    [1, 2, 3].forEach(function (n) {
      var frame = document.createElement("iframe");
      frame.hidden = true;
      frame.src = "@SCHEME@:frame-" + n;
      document.body.appendChild(frame);
    });
    setTimeout(function () {
      location.href = "@SCHEME@:timer";
      report("timer");
    }, 100);
  });
  // Each target assigned to location in a task of its own, one after the
  // other in the order given, then a report.
  function assignInTurn(targets, kind) {
    var next = 0;
    (function assign() {
      if (next === targets.length) {
        report(kind);
        return;
      }
      location.href = targets[next++];
      setTimeout(assign, 20);
    })();
  }
  @SCRIPT@
</script>
</body>
</html>
"""


class HandingOver(LinkCase):
    """What reaches the system's handler: never a local file or a URL that means
    nothing outside; web, mail and telephone URLs with or without a click, but
    at most one a second from script; a registered scheme's URL once per click."""

    def open_page(self, script=""):
        local_file = os.path.join(self.session.root, "notes.txt")
        with open(local_file, "w", encoding="utf-8") as handle:
            handle.write("private notes\n")
        self.file_url = "file://" + local_file
        self.server.add_page("/", HANDOVER_PAGE.replace("@SCHEME@", TEST_SCHEME)
                             .replace("@FILE_URL@", self.file_url).replace("@SCRIPT@", script))
        _, window = self.launch()
        return window, self.wait_for_load("/")

    def opened_after_a_last_click(self, window, page):
        """Everything handed over, once a click on a last outside link has been:
        navigations come to the shell in order, so nothing before it is still to come."""
        self.click_element(window, page, "after")
        return wait_until(lambda: "https://outside.example/after" in self.session.opened_urls()
                          and self.session.opened_urls(), what="the last click's hand-over")

    def test_script_without_a_click_hands_over_mail_and_nothing_that_means_nothing_outside(self):
        # WebKit itself refuses the file: URL and runs the javascript: one in
        # the page; the others reach the shell, mail last.
        window, page = self.open_page("""
  addEventListener("load", function () {
    assignInTurn([FILE_URL, "about:blank", "data:text/html,replaced", "javascript:void 0",
                  "@SCHEME@:scripted", "mailto:support@pavo.ai?subject=scripted"], "assigned");
  });""".replace("@SCHEME@", TEST_SCHEME))
        self.server.wait_for_report(kind="assigned")
        self.assertEqual(self.session.wait_for_opened(), ["mailto:support@pavo.ai?subject=scripted"])
        self.assert_page_unchanged(window, page)
        self.assertEqual(self.opened_after_a_last_click(window, page),
                         ["mailto:support@pavo.ai?subject=scripted", "https://outside.example/after"])

    def test_a_click_hands_a_registered_scheme_over_once_and_a_local_file_never(self):
        window, page = self.open_page()
        # WebKit does not follow a file: link of a web page; a dropped file
        # (below) is the file: URL that reaches the shell.
        self.click_element(window, page, "file")
        self.click_element(window, page, "scheme")
        self.assertEqual(self.opened_after_a_last_click(window, page),
                         [f"{TEST_SCHEME}:join?room=7", "https://outside.example/after"])
        self.assert_page_unchanged(window, page)

    def test_a_click_the_server_redirects_to_a_registered_scheme_hands_it_over(self):
        self.server.add_redirect("/join", "/join/room")
        self.server.add_redirect("/join/room", f"{TEST_SCHEME}:room-7")
        window, page = self.open_page()
        self.click_element(window, page, "join")
        self.session.wait_for_opened()
        self.assertEqual(self.opened_after_a_last_click(window, page),
                         [f"{TEST_SCHEME}:room-7", "https://outside.example/after"])
        self.assert_page_unchanged(window, page)

    def test_one_click_hands_over_one_registered_url_however_many_navigations_follow_it(self):
        window, page = self.open_page()
        self.click_element(window, page, "many")
        self.session.wait_for_opened()
        # The view tells one input from the next by counting them: a click
        # that came before the timer's navigation would lend it a fresh one.
        self.server.wait_for_report(kind="timer")
        opened = self.opened_after_a_last_click(window, page)
        self.assertEqual(len(opened), 2, opened)
        self.assertIn(opened[0], [f"{TEST_SCHEME}:frame-{n}" for n in (1, 2, 3)] + [f"{TEST_SCHEME}:timer"])

    def test_a_scripted_flood_of_outside_addresses_hands_over_one_a_second(self):
        # 30 in 1.5 s, each on time however late the one before it ran.
        window, page = self.open_page("""
  addEventListener("load", function () {
    var start = performance.now();
    var next = 0;
    (function assign() {
      location.href = "https://outside.example/flood-" + next;
      next += 1;
      if (next === 30) {
        report("flooded", { span: (performance.now() - start) / 1000 });
        return;
      }
      setTimeout(assign, Math.max(0, start + 50 * next - performance.now()));
    })();
  });""")
        flooded = self.server.wait_for_report(kind="flooded")
        opened = self.opened_after_a_last_click(window, page)
        flood = [url for url in opened if "/flood-" in url]
        self.assertEqual(flood[:1], ["https://outside.example/flood-0"])
        self.assertLessEqual(len(flood), 2, f"{flood} in {flooded['span']:.2f} s")
        self.assert_page_unchanged(window, page)

    def test_a_file_dropped_on_a_page_that_takes_no_drops_opens_nothing(self):
        # The page hears the drag but leaves the drop to WebKit, which then
        # follows the file's URL.
        window, page = self.open_page("""
  var lastOver = null;
  addEventListener("dragover", function (event) {
    var at = event.clientX + "," + event.clientY;
    if (at !== lastOver) {
      lastOver = at;
      report("dragover", { at: at });
    }
  });
  __PAVO__.event.listen("pavo://drag-drop", function () { report("drag-drop"); })
    .then(function () { report("listening"); });""")
        self.server.wait_for_report(kind="listening", what="the page to listen")
        left, top, width, height = x11.geometry(self.env, window)
        source = self.drag_source([self.file_url[len("file://"):]])
        target = (left + width / 2, top + height - page["innerHeight"] + 300)
        self.drag_onto(source, target, lambda: self.server.reports("dragover"), what="the drag over the page")
        # One more move, answered, so that the view has told the source it takes the drop.
        before = self.server.report_count()
        x11.move_pointer(self.env, target[0] + 20, target[1] + 10)
        self.server.wait_for_report(kind="dragover", after=before)
        x11.release(self.env)
        self.server.wait_for_report(kind="drag-drop")
        self.assertEqual(self.opened_after_a_last_click(window, page), ["https://outside.example/after"])
        self.assert_page_unchanged(window, page)


if __name__ == "__main__":
    unittest.main()
