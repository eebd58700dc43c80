"""The opener in the real window: open_url through the system's default
handler, reveal_item_in_dir through the file manager on the test's bus (or the
folder, without one), the click handler that sends links outside, and pages
that may call none of it."""

import os
import unittest
from urllib.parse import quote

from harness import ShellTestCase, x11

CALLING_PAGE = """<!doctype html><title>opener</title><script src="/harness.js"></script>
<script>
  function settle(promise) {
    return Promise.resolve(promise).then(function (value) { return { ok: value === undefined ? null : value }; },
                                         function (error) { return { error: String(error) }; });
  }
  addEventListener("load", async function () {
    var calls = %s;
    var results = {};
    for (var name of Object.keys(calls)) {
      results[name] = await settle(calls[name]());
    }
    report("calls", { results: results });
  });
</script>"""

# The same calls, made when the user clicks the button.
CLICKED_CALLING_PAGE = CALLING_PAGE.replace('addEventListener("load", async function () {',
                                            'document.addEventListener("click", async function () {'
                                            ) + '<button id="go" data-click>go</button>'

ACL = "Command {} not allowed by ACL"
WITHOUT_GESTURE = "Not opened: without a user gesture, one URL a second opens outside"


def hidden(path):
    """What showing a path a page may not show is refused with."""
    return f"cannot show {path}: a page shows only files handed to it and items in the user's folders"


def file_uri(path):
    """The URI the shell gives for a path: of its canonical form."""
    return "file://" + quote(os.path.realpath(path))


class OpenerCase(ShellTestCase):
    def results_of(self, calls, path="/", clicked=False):
        """Launches the shell on a page that makes the calls (at `path`, which
        the page at "/" must lead to), when it loads or, `clicked`, when the
        user clicks it, and returns how each settled."""
        self.server.add_page(path, (CLICKED_CALLING_PAGE if clicked else CALLING_PAGE) % calls)
        self.shell, window = self.launch()
        if clicked:
            self.click_element(window, self.wait_for_load(path), "go")
        return self.server.wait_for_report(lambda r: r["path"] == path, kind="calls",
                                           what=f"the calls of {path} to settle")["results"]


class OpenUrl(OpenerCase):
    def test_web_urls_reach_the_default_handler_and_the_rest_is_refused(self):
        results = self.results_of("""{
          https: () => __PAVO__.opener.openUrl("https://example.com/docs?q=1#top"),
          file: () => __PAVO__.opener.openUrl("file:///etc/passwd"),
          withApp: () => __PAVO__.opener.openUrl("https://example.com/", "firefox"),
          withAppFile: () => __PAVO__.opener.openUrl("file:///etc/passwd", "firefox"),
          openPath: () => __PAVO__.opener.openPath("/etc/passwd"),
          mail: () => __PAVO__.opener.openUrl("mailto:someone@example.com")
        }""", clicked=True)
        self.assertEqual(results, {
            "https": {"ok": None},
            "file": {"error": "Not allowed to open url file:///etc/passwd"},
            "withApp": {"error": "Not allowed to open url https://example.com/ with firefox"},
            "withAppFile": {"error": "Not allowed to open url file:///etc/passwd with firefox"},
            "openPath": {"error": ACL.format("plugin:opener|open_path")},
            "mail": {"ok": None},
        })
        # The reply waited for the launch: both are there already, in order.
        self.assertEqual(self.session.wait_for_opened(2),
                         ["https://example.com/docs?q=1#top", "mailto:someone@example.com"])

    # A loop of 50 calls, with and without a click before it: the click opens
    # one, and the rest share the one-a-second allowance of scripts.
    FLOOD = """{
      flood: async () => {
        const start = performance.now(), outcomes = [];
        for (let i = 0; i < 50; i++) outcomes.push(await settle(__PAVO__.opener.openUrl("https://flood.example/" + i)));
        return { outcomes: outcomes, span: (performance.now() - start) / 1000 };
      },
      name: () => __PAVO__.app.getName()
    }"""

    def check_flood(self, clicked):
        results = self.results_of(self.FLOOD, clicked=clicked)
        flood = results["flood"]["ok"]
        opened = [o for o in flood["outcomes"] if "ok" in o]
        refused = [o["error"] for o in flood["outcomes"] if "error" in o]
        self.assertEqual(flood["outcomes"][0], {"ok": None})
        self.assertEqual(set(refused), {WITHOUT_GESTURE})
        self.assertLessEqual(len(opened), (1 if clicked else 0) + 1 + flood["span"], flood["span"])
        self.assertEqual(results["name"], {"ok": "Pavo"})
        self.assertEqual(len([u for u in self.session.opened_urls() if "flood" in u]), len(opened))
        self.assertLess(self.shell.resident_bytes(), 1 << 30)

    def test_a_loop_of_calls_with_no_click_opens_one_url_a_second(self):
        self.check_flood(clicked=False)

    def test_a_click_opens_one_more_and_the_rest_of_the_loop_waits_on_the_allowance(self):
        self.check_flood(clicked=True)


class RevealItems(OpenerCase):
    def setUp(self):
        super().setUp()
        # One of the user's folders: the only place, with what the user
        # handed over, whose items a page may show.
        self.folder = os.path.join(self.session.download_dir, "shared files")
        os.makedirs(self.folder)
        self.report_file = os.path.join(self.folder, "report é.pdf")
        with open(self.report_file, "w", encoding="utf-8") as handle:
            handle.write("%PDF")
        self.link = os.path.join(self.session.root, "link-to-report")
        os.symlink(self.report_file, self.link)

    def test_the_file_manager_shows_the_canonical_items_and_a_missing_file_is_refused(self):
        manager = self.start_file_manager()
        missing = os.path.join(self.session.root, "missing.txt")
        results = self.results_of("""{
          single: () => __PAVO__.opener.revealItemInDir(%r),
          both: () => __PAVO__.opener.revealItemInDir([%r, %r]),
          missing: () => __PAVO__.opener.revealItemInDir([%r, %r])
        }""" % (self.link, self.folder + "/../shared files/.", self.report_file, self.report_file, missing))
        self.assertEqual(results, {"single": {"ok": None}, "both": {"ok": None},
                                   "missing": {"error": hidden(missing)}})
        calls = manager.wait_for(2)
        self.assertEqual(calls, [
            # The link resolved to the file it names.
            {"method": "ShowItems", "uris": [file_uri(self.report_file)], "startup_id": ""},
            {"method": "ShowItems", "uris": [file_uri(self.folder), file_uri(self.report_file)], "startup_id": ""},
        ])

    def test_a_page_cannot_show_or_probe_what_lies_outside_the_users_folders(self):
        manager = self.start_file_manager()
        secret = os.path.join(self.session.root, "secret.txt")
        with open(secret, "w", encoding="utf-8") as handle:
            handle.write("secret")
        results = self.results_of("""{
          secret: () => __PAVO__.opener.revealItemInDir(%r),
          absent: () => __PAVO__.opener.revealItemInDir(%r),
          shadow: () => __PAVO__.opener.revealItemInDir("/etc/shadow"),
          root: () => __PAVO__.opener.revealItemInDir("/"),
          escape: () => __PAVO__.opener.revealItemInDir(%r),
          nul: () => __PAVO__.opener.revealItemInDir(%r + "\\u0000/etc/passwd"),
          flood: () => __PAVO__.opener.revealItemInDir(Array(101).fill(%r)),
          hundred: () => __PAVO__.opener.revealItemInDir(Array(100).fill(%r))
        }""" % (secret, secret + ".gone", self.folder + "/../../secret.txt", self.report_file, self.report_file,
                self.report_file))
        self.assertEqual(results, {
            # The same text whether the file is there or not.
            "secret": {"error": hidden(secret)},
            "absent": {"error": hidden(secret + ".gone")},
            "shadow": {"error": hidden("/etc/shadow")},
            "root": {"error": hidden("/")},
            "escape": {"error": hidden(self.folder + "/../../secret.txt")},
            "nul": {"error": "Invalid argument"},
            "flood": {"error": "at most 100 items can be shown at once"},
            "hundred": {"ok": None},
        })
        manager.wait_for(1)
        self.assertEqual(len(manager.calls()), 1, "only the call within the bounds reached the file manager")

    def test_without_a_file_manager_the_folder_opens(self):
        results = self.results_of("""{ shown: () => __PAVO__.opener.revealItemInDir(%r) }""" % self.link)
        self.assertEqual(results, {"shown": {"ok": None}})
        # GIO hands a local folder to the handler as its path.
        self.assertEqual(self.session.wait_for_opened(1), [os.path.realpath(self.folder)])


# Three links with reported rectangles: an application link, an ordinary link
# for a plain click, and a new-tab link inside an open shadow root (the host
# is what the harness can see; the link fills it).
LINKS_PAGE = """<!doctype html><title>links</title><script src="/harness.js"></script>
<style>a, #shadow-host { display: block; width: 300px; height: 40px; margin: 10px; }</style>
<a id="app-link" data-click href="/app-page">application page</a>
<a id="plain-link" data-click href="/plain-page">plain</a>
<div id="shadow-host" data-click></div>
<script>
  var root = document.getElementById("shadow-host").attachShadow({ mode: "open" });
  root.innerHTML = '<a href="/shadow-page" target="_blank" style="display:block;width:300px;height:40px">in the shadow</a>';
</script>"""


class ClickHandler(ShellTestCase):
    def test_control_clicks_and_shadow_new_tab_links_go_out_through_the_bridge_a_plain_click_does_not(self):
        self.server.add_page("/", LINKS_PAGE)
        self.server.add_page("/plain-page", '<!doctype html><script src="/harness.js"></script>plain')
        _, window = self.launch()
        page = self.wait_for_load("/")
        left, top, width, height = page["rects"]["app-link"]
        _, _, _, client_height = x11.geometry(self.env, window)
        offset = client_height - page["innerHeight"]

        x11.click_holding(self.env, window, left + width / 2, offset + top + height / 2, "ctrl")
        self.assertEqual(self.session.wait_for_opened(1), ["http://localhost:3000/app-page"])

        self.click_element(window, page, "shadow-host")
        self.assertEqual(self.session.wait_for_opened(2),
                         ["http://localhost:3000/app-page", "http://localhost:3000/shadow-page"])

        before = self.server.report_count()
        self.click_element(window, page, "plain-link")
        self.wait_for_load("/plain-page", after=before)
        self.assertEqual(len(self.session.opened_urls()), 2, self.session.opened_urls())


class OtherOrigins(OpenerCase):
    def test_a_page_of_another_origin_is_refused_every_event_and_opener_command(self):
        self.server.add_page("/", '<!doctype html><script>location.href = "http://127.0.0.1:3000/other";</script>')
        results = self.results_of("""{
          listen: () => __PAVO__.event.listen("saved", function () {}),
          unlisten: () => __PAVO__.core.invoke("plugin:event|unlisten", { event: "saved", eventId: 1 }),
          emit: () => __PAVO__.event.emit("saved"),
          emitTo: () => __PAVO__.event.emitTo("main", "saved"),
          openUrl: () => __PAVO__.opener.openUrl("https://example.com/"),
          reveal: () => __PAVO__.opener.revealItemInDir("/tmp")
        }""", path="/other")
        self.assertEqual(results, {
            "listen": {"error": ACL.format("plugin:event|listen")},
            "unlisten": {"error": ACL.format("plugin:event|unlisten")},
            "emit": {"error": ACL.format("plugin:event|emit")},
            "emitTo": {"error": ACL.format("plugin:event|emit_to")},
            "openUrl": {"error": ACL.format("plugin:opener|open_url")},
            "reveal": {"error": ACL.format("plugin:opener|reveal_item_in_dir")},
        })
        self.assertEqual(self.session.opened_urls(), [])


if __name__ == "__main__":
    unittest.main()
