"""The demo application in the real window: its cards call the desktop through
window.__PAVO__ and show what came back; the provider-like page's card shows
every call refused; in a document without the bridge each card says so."""

import json
import os
import unittest

from harness import ShellTestCase, wait_until, x11

DEMO = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "demo")

# Added to the demo's pages: once loaded, reports what each card shows, then
# follows the test's plans (/plan/0.json, then 1, ... as the test adds them):
# presses the named buttons of a card one
# after the other, as a user would, waiting each time for the card's answer,
# and reports what the card shows. The window card is reported at every change.
DRIVER = """<script src="/harness.js"></script>
<script>
  function text(card, selector) {
    var out = card.querySelector(selector);
    return out ? { text: out.textContent, state: out.dataset.state || null } : null;
  }
  function until(check) {
    return new Promise(function (resolve) {
      (function poll() {
        Promise.resolve(check()).then(function (value) { if (value) { resolve(value); } else { setTimeout(poll, 50); } });
      })();
    });
  }
  // A button whose action needs a user's click (a download) gets an id for
  // the test's real click; "watch" waits for the answer to that click.
  document.querySelectorAll("[data-card] button[data-action]").forEach(function (button) {
    button.id = button.closest("[data-card]").dataset.card + "-" + button.dataset.action;
    button.setAttribute("data-click", "");
  });
  async function press(name, actions, mode) {
    var card = document.querySelector("[data-card=" + name + "]");
    var answers = [];
    for (var action of actions) {
      var before = mode === "watch" ? "" : card.querySelector("output[data-result]").textContent;
      if (mode === "watch") {
        report("watching", { card: name });  // with the buttons' places as they are now
      } else if (mode === "context") {
        // What a right-click on the area sends the page; the menu it opens is
        // then driven for real.
        var box = card.querySelector("[data-menu-area]").getBoundingClientRect();
        card.querySelector("[data-menu-area]").dispatchEvent(new MouseEvent("contextmenu", {
          bubbles: true, cancelable: true, clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 }));
      } else {
        card.querySelector("button[data-action=" + action + "]").click();
      }
      answers.push(await until(function () {
        var out = text(card, "output[data-result]");
        return out.state !== "busy" && out.text !== before && out;
      }));
    }
    if (card.querySelector("output[data-heard]")) {
      await until(function () { return card.querySelector("output[data-heard]").textContent; });
    }
    var items = Array.prototype.map.call(card.querySelectorAll("li"), function (li) { return li.textContent; });
    report("card", { card: name, answers: answers, heard: text(card, "output[data-heard]"), items: items });
  }
  addEventListener("load", async function () {
    var windowCard = document.querySelector("[data-card=window]");
    if (windowCard) {
      new MutationObserver(function () {
        report("window-card", text(windowCard, "output[data-result]"));
      }).observe(windowCard, { subtree: true, childList: true, characterData: true });
    }
    var cards = Array.prototype.map.call(document.querySelectorAll("[data-card]"), function (card) {
      return { card: card.dataset.card, shown: text(card, "output[data-result]"),
               disabled: Array.prototype.every.call(card.querySelectorAll("button"), function (b) { return b.disabled; }) };
    });
    report("cards", { cards: cards });
    for (var n = 0; ; n++) {
      var plan = await until(function () {
        return fetch("/plan/" + n + ".json").then(function (r) { return r.ok && r.json(); });
      });
      for (var step of plan) {
        await press(step[0], step[1], step[2]);
      }
    }
  });
</script>
"""


def demo_file(name):
    with open(os.path.join(DEMO, name), encoding="utf-8") as handle:
        return handle.read()


class DemoCase(ShellTestCase):
    def setUp(self):
        super().setUp()
        with_driver = {name: demo_file(name).replace("</body>", DRIVER + "</body>")
                       for name in ("index.html", "provider.html")}
        self.server.add_page("/", with_driver["index.html"])
        for name, page in with_driver.items():
            self.server.add_page("/" + name, page)
        self.server.add_page("/app.js", demo_file("app.js"), content_type="text/javascript")
        self.server.add_page("/package-card.js", demo_file("package-card.js"), content_type="text/javascript")
        # The @pavo/desktop package, as the run command serves it beside the demo.
        package = os.environ.get("PAVO_SDK_PACKAGE")
        if not package:
            raise AssertionError("PAVO_SDK_PACKAGE is not set: run this test through CTest, which builds the package")
        dist = os.path.join(package, "dist")
        for name in os.listdir(dist):
            if name.endswith(".js"):
                with open(os.path.join(dist, name), "rb") as file:
                    self.server.add_page("/sdk/" + name, file.read(), content_type="text/javascript")
        self.server.add_page("/style.css", demo_file("style.css"), content_type="text/css")

    def add_plan(self, plan):
        self.server.add_page(f"/plan/{self.plans}.json", json.dumps(plan), content_type="application/json")
        self.plans += 1

    def run_plan(self, plan, path="/"):
        """Opens the demo at `path`, presses the buttons of `plan` ([card,
        [action...]] in turn) and returns the cards' reports by card."""
        self.plans = 0
        self.add_plan(plan)
        _, window = self.launch()
        load = self.wait_for_load(path)
        reports = {}
        for card, _ in plan:
            reports[card] = self.server.wait_for_report(lambda r, card=card: r["card"] == card, kind="card",
                                                        what=f"the {card} card's answers")
        return window, load, reports


class ServiceCards(DemoCase):
    def test_each_card_shows_what_the_desktop_answered(self):
        notifications = self.start_notification_server()
        manager = self.start_file_manager()
        window, _, cards = self.run_plan([["app", ["about"]], ["notification", ["permission", "send"]],
                                          ["opener", ["open", "refused"]], ["events", ["emit"]]])

        self.assertEqual(cards["app"]["answers"], [{"text": "Pavo 0.1.0 (ai.pavo.desktop)", "state": "ok"}])
        self.assertEqual(cards["notification"]["answers"], [{"text": "Permission: granted.", "state": "ok"},
                                                            {"text": "Sent “Nouveau message”.", "state": "ok"}])
        shown = notifications.wait_for(1)[0]
        self.assertEqual((shown["summary"], shown["body"]), ("Nouveau message", "Camille vous a écrit."))
        self.assertEqual(cards["opener"]["answers"], [
            {"text": "Opened https://example.com/docs outside the window.", "state": "ok"},
            {"text": "Not allowed to open url file:///etc/hosts", "state": "error"}])
        self.assertEqual(self.session.wait_for_opened(1), ["https://example.com/docs"])
        self.assertEqual(cards["events"]["answers"], [{"text": "Emitted demo-ping #1.", "state": "ok"}])
        self.assertRegex(cards["events"]["heard"]["text"], r"^Heard demo-ping #1 \(listener \d+\)\.$")

        # The file the page made on a click, then shown in the file manager by its card.
        saved = os.path.join(self.session.download_dir, "pavo-demo.txt")
        self.add_plan([["download", ["save"], "watch"]])
        self.click_element(window, self.server.wait_for_report(kind="watching", what="the driver to watch"),
                           "download-save")
        wait_until(lambda: os.path.exists(saved), what="pavo-demo.txt in the download folder")
        with open(saved, encoding="utf-8") as handle:
            self.assertTrue(handle.read().startswith("Pavo demo export\n"))
        saving = self.server.wait_for_report(lambda r: r["card"] == "download", kind="card",
                                             what="the download card's answer")
        self.assertEqual(saving["answers"],
                         [{"text": "Saved pavo-demo.txt into your download folder.", "state": "ok"}])
        before = self.server.report_count()
        self.add_plan([["download", ["reveal"]]])
        reveal = self.server.wait_for_report(lambda r: r["card"] == "download", kind="card", after=before,
                                             what="the download card's reveal")
        self.assertEqual(reveal["answers"], [{"text": "Shown in the file manager: " + saved, "state": "ok"}])
        self.assertEqual(manager.wait_for(1)[0]["uris"], ["file://" + os.path.realpath(saved)])

    def test_the_context_menu_card_shows_the_item_picked(self):
        window, _, _ = self.run_plan([])
        self.add_plan([["menu", ["pick"], "context"]])
        menu = x11.wait_for_menus(self.env, window)[0]
        _, _, width, _ = x11.geometry(self.env, menu)
        # The first item, "Reply", clicked where it shows.
        x11.click(self.env, menu, width // 2, 14)
        picked = self.server.wait_for_report(lambda r: r["card"] == "menu", kind="card",
                                             what="the menu card's answer")
        self.assertEqual(picked["answers"], [{"text": "Picked “Reply”.", "state": "ok"}])

    def test_the_window_card_follows_the_window(self):
        window, _, _ = self.run_plan([])
        first = self.server.wait_for_report(lambda r: "theme:" in r["text"] and "…" not in r["text"],
                                            kind="window-card", what="the window card filled in")
        _, _, width, height = x11.geometry(self.env, window)
        self.assertIn(f"size: {width} × ", first["text"])
        self.assertRegex(first["text"], r"scale: 1\nmonitor: .+, 1600 × 1200\ntheme: (light|dark|unknown)$")

        before = self.server.report_count()
        x11.resize(self.env, window, width + 100, height)
        self.server.wait_for_report(lambda r: f"size: {width + 100} × " in r["text"], kind="window-card",
                                    after=before, what="the window card following a resize")


    def test_the_package_card_shows_the_package_at_work(self):
        reporter = """<script src="/harness.js"></script><script>
          var out = document.querySelector("[data-package-card] output");
          new MutationObserver(function () {
            report("package-card", { text: out.textContent, state: out.dataset.state || null });
          }).observe(out, { subtree: true, childList: true, characterData: true });
        </script>"""
        self.server.add_page("/", demo_file("index.html").replace("</body>", reporter + "</body>"))
        _, window = self.launch()
        shown = self.server.wait_for_report(lambda r: r["state"] == "ok", kind="package-card",
                                            what="the package card filled in")
        self.assertEqual(shown["text"].split("\n")[:4], [
            "isDesktop(): true (package 0.1.0)",
            "app.getName(): Pavo",
            "setTitle refused: NOT_ALLOWED (plugin:window|set_title)",
            "offers: notifications, openUrl, revealItemInDir, menus",
        ])
        _, _, width, height = x11.geometry(self.env, window)
        before = self.server.report_count()
        x11.resize(self.env, window, width + 100, height)
        self.server.wait_for_report(lambda r: f"resize: {width + 100} × " in r["text"], kind="package-card",
                                    after=before, what="the package card hearing a resize")


class OtherOrigins(DemoCase):
    def test_the_provider_page_lists_every_call_refused(self):
        self.server.add_page("/", '<!doctype html><script>location = "http://127.0.0.1:3000/provider.html";</script>')
        _, _, cards = self.run_plan([["refusals", ["try"]]], path="/provider.html")
        self.assertEqual(cards["refusals"]["items"], [
            "app.getName() → refused: Command plugin:app|name not allowed by ACL",
            "notification.isPermissionGranted() → refused: Command plugin:notification|is_permission_granted "
            "not allowed by ACL",
            "opener.openUrl(…) → refused: Command plugin:opener|open_url not allowed by ACL",
            "window.innerSize() → refused: Command plugin:window|inner_size not allowed by ACL",
            "event.emit(…) → refused: Command plugin:event|emit not allowed by ACL",
        ])
        self.assertEqual(self.session.opened_urls(), [])

    def test_without_the_bridge_every_card_says_so(self):
        # A cross-origin frame is given no bridge, as a plain browser page has none.
        self.server.add_page("/", '<!doctype html><iframe src="http://127.0.0.1:3000/index.html" '
                                  'style="width:1000px;height:700px"></iframe>')
        self.launch()
        cards = self.server.wait_for_report(lambda r: r["frame"] == "frame", kind="cards",
                                            what="the framed demo's cards")["cards"]
        absent = "Open this page in the Pavo desktop shell: window.__PAVO__ is not here."
        self.assertEqual({c["card"] for c in cards}, {"notification", "opener", "window", "events", "menu", "app",
                                                      "download"})
        for card in cards:
            self.assertEqual((card["card"], card["shown"], card["disabled"]),
                             (card["card"], {"text": absent, "state": "absent"}, True))


if __name__ == "__main__":
    unittest.main()
