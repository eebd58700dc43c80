"""The page's Notification, end to end: pages on the development server in the
real window, the bridge, the notification service, and a recording notification
server on the test's private session bus."""

import json
import unittest

from harness import ShellTestCase, wait_until, x11

# Runs the page's scenario once the bridge answers. A bridge that cannot answer
# at all (no transport in this build) is reported as such, and the test skips.
# The permission is read by the page's very first script, before the shim's
# initial check can have been answered.
PAGE = """<!doctype html><title>notifications</title><script>
const permissionAtLoad = window.Notification ? window.Notification.permission : null;
</script><script src="/harness.js"></script><script>
function outcome(promise, ms) {
  return Promise.race([
    Promise.resolve(promise).then((value) => ({ ok: value === undefined ? null : value }), (error) => ({ error: String(error) })),
    new Promise((resolve) => setTimeout(() => resolve({ timeout: true }), ms || 20000)),
  ]);
}
function until(check) {
  return new Promise((resolve) => { const poll = () => check() ? resolve() : setTimeout(poll, 20); poll(); });
}
async function scenario() { %s }
window.addEventListener("load", async () => {
  const probe = await outcome(window.__PAVO__ ? window.__PAVO__.app.getName() : Promise.reject("no page API"));
  const bridge = "ok" in probe || /not allowed by ACL/.test(probe.error || "");
  let result = {};
  if (bridge) {
    try { result = await scenario(); } catch (e) { result = { thrown: String(e) }; }
  }
  report("scenario", { bridge: bridge, probe: probe, permissionAtLoad: permissionAtLoad, result: result });
});
</script>"""


class NotificationTest(ShellTestCase):
    window_manager = True

    def run_page(self, script, path="/"):
        """Serves the scenario at `path`, launches the shell, and returns the page's report."""
        self.server.add_page(path, PAGE % script)
        before = self.server.report_count()
        self.shell, self.window = self.launch()
        report = self.server.wait_for_report(lambda r: r.get("path") == path, kind="scenario", after=before,
                                             timeout=90, what=f"the scenario of {path}")
        if not report["bridge"]:
            self.skipTest("the page bridge has no transport in this build yet: " + json.dumps(report["probe"]))
        return report

    def test_a_title_alone_arrives_silent_and_permission_turns_granted(self):
        notifications = self.start_notification_server()
        report = self.run_page("""
            new Notification("Hi");
            await until(() => Notification.permission !== "default");
            let thrown = null;
            try { Notification.permission = "denied"; } catch (e) { thrown = e.message; }
            return { permission: Notification.permission, thrown: thrown,
                     requested: await outcome(Notification.requestPermission()) };
        """)
        self.assertEqual(report["permissionAtLoad"], "default")
        self.assertEqual(report["result"], {"permission": "granted", "thrown": "Readonly property",
                                            "requested": {"ok": "granted"}})
        got = notifications.wait_for(1)[0]
        self.assertEqual((got["summary"], got["body"], got["app_name"]), ("Hi", "", "Pavo"))
        self.assertEqual(got["hints"].get("suppress-sound"), True)
        self.assertNotIn("sound-name", got["hints"])
        self.assertEqual(got["hints"]["desktop-entry"], "ai.pavo.desktop")

    def test_body_sound_and_the_first_argument_as_title(self):
        notifications = self.start_notification_server()
        report = self.run_page("""
            const options = { title: "loses", body: "there", sound: "NSUserNotificationDefaultSoundName" };
            new Notification("Hello", options);
            __PAVO__.notification.sendNotification({ body: "no title" });
            return { frozen: Object.isFrozen(options), title: options.title };
        """)
        self.assertEqual(report["result"], {"frozen": True, "title": "Hello"})
        first, second = notifications.wait_for(2)[:2]
        self.assertEqual((first["summary"], first["body"]), ("Hello", "there"))
        self.assertEqual(first["hints"].get("sound-name"), "message-new-instant")
        self.assertNotIn("suppress-sound", first["hints"])
        self.assertEqual((second["summary"], second["body"]), ("Pavo", "no title"))

    def test_bad_options_show_nothing_and_the_other_commands_are_not_found(self):
        notifications = self.start_notification_server()
        report = self.run_page("""
            new Notification("never", { silent: "yes" });
            const direct = await outcome(__PAVO_INTERNALS__.invoke("plugin:notification|notify",
                { options: { title: "never", silent: "yes" } }));
            const missing = await outcome(__PAVO_INTERNALS__.invoke("plugin:notification|notify", {}));
            const active = await outcome(__PAVO__.notification.active());
            const channels = await outcome(__PAVO__.notification.channels());
            new Notification("marker");
            return { direct, missing, active, channels };
        """)
        self.assertEqual(report["result"], {
            "direct": {"error": "invalid args `options` for command `notify`: `silent`: expected a boolean, found a string"},
            "missing": {"error": "command notify missing required key options"},
            "active": {"error": "Command get_active not found"},
            "channels": {"error": "Command list_channels not found"},
        })
        # The marker went out last: once it is in, anything before it would be too.
        wait_until(lambda: any(n["summary"] == "marker" for n in notifications.received()),
                   what="the marker notification")
        self.assertEqual([n["summary"] for n in notifications.received()], ["marker"])

    def test_a_page_the_permission_table_refuses_gets_no_notification(self):
        notifications = self.start_notification_server()
        self.server.add_page("/", '<!doctype html><script>location.replace('
                                  '"http://127.0.0.1:3000/refused.html")</script>', times=1)
        # Back on the application's own origin, one notification marks the end.
        self.server.add_page("/marker.html", PAGE % 'new Notification("marker"); return {};')
        report = self.run_page("""
            new Notification("refused");
            const direct = await outcome(__PAVO_INTERNALS__.invoke("plugin:notification|notify",
                { options: { title: "refused" } }));
            setTimeout(() => location.replace("http://localhost:3000/marker.html"), 0);
            return { direct: direct, permission: Notification.permission };
        """, path="/refused.html")
        self.assertEqual(report["result"], {
            "direct": {"error": "Command plugin:notification|notify not allowed by ACL"}, "permission": "default"})
        wait_until(lambda: any(n["summary"] == "marker" for n in notifications.received()),
                   what="the marker notification")
        self.assertEqual([n["summary"] for n in notifications.received()], ["marker"])

    def test_without_a_server_the_call_still_answers_and_the_shell_keeps_running(self):
        report = self.run_page("""
            return { direct: await outcome(__PAVO_INTERNALS__.invoke("plugin:notification|notify",
                { options: { title: "nobody listens" } })) };
        """)
        self.assertEqual(report["result"], {"direct": {"ok": None}})
        self.assertTrue(self.shell.running(), self.shell.stderr)

    def test_a_click_brings_the_minimised_window_forward(self):
        notifications = self.start_notification_server()
        self.run_page('new Notification("click me"); return {};')
        got = notifications.wait_for(1)[0]
        x11.minimize(self.env, self.window)
        wait_until(lambda: "_NET_WM_STATE_HIDDEN" in x11.net_wm_state(self.env, self.window),
                   what="the window to be minimised")
        notifications.click(got["id"])
        wait_until(lambda: "_NET_WM_STATE_HIDDEN" not in x11.net_wm_state(self.env, self.window),
                   what="the window to come back")

    # (title, body) as the page gives them, and what a server that reads plain
    # text and one that reads markup must receive for them.
    TEXTS = [
        ("Tom & Jerry", "Tom & Jerry", "Tom &amp; Jerry"),
        ("<b>x</b>", "<b>x</b>", "&lt;b&gt;x&lt;/b&gt;"),
        ("link", "<a href='file:///etc/passwd'>click</a>", "&lt;a href='file:///etc/passwd'&gt;click&lt;/a&gt;"),
        ("image", "<img src='file:///etc/hosts'/>", "&lt;img src='file:///etc/hosts'/&gt;"),
        ("&lt;literal&gt;", "&lt;literal&gt;", "&amp;lt;literal&amp;gt;"),
        # A NUL is dropped, never the rest of the text after it.
        ("before\u0000after", "one\u0000two", "onetwo"),
    ]

    def check_plain_text(self, markup):
        notifications = self.start_notification_server(markup=markup)
        report = self.run_page("""
            for (const [title, body] of %s) new Notification(title, { body: body });
            // Bounds: a long title of two-byte characters, and a 16 MiB body.
            new Notification("\\u00e9".repeat(300), { body: "x".repeat(16 << 20) });
            const name = await outcome(__PAVO__.app.getName());
            new Notification("marker");
            return { name: name };
        """ % json.dumps([[title, body] for title, body, _ in self.TEXTS]))
        self.assertEqual(report["result"], {"name": {"ok": "Pavo"}})
        # Calls may overtake one another on the way: matched by title, not order.
        wait_until(lambda: len(notifications.received()) == len(self.TEXTS) + 2,
                   what="every notification at the server")
        by_title = {n["summary"]: n["body"] for n in notifications.received()}
        for title, body, escaped in self.TEXTS:
            with self.subTest(title=title):
                self.assertEqual(by_title.get(title.replace("\0", "")),
                                 escaped if markup else body.replace("\0", ""))
        self.assertEqual(by_title.get("\u00e9" * 255 + "\u2026"), "x" * 4095 + "\u2026")
        self.assertIn("marker", by_title)
        self.assertLess(self.shell.resident_bytes(), 1 << 30, "the shell keeps a bounded footprint")

    def test_page_text_reaches_a_plain_text_server_as_written_and_bounded(self):
        self.check_plain_text(markup=False)

    def test_page_text_reaches_a_markup_server_escaped_and_bounded(self):
        self.check_plain_text(markup=True)


if __name__ == "__main__":
    unittest.main()
