"""The page bridge in the real window: keyed, permission-checked calls on both
transports, and pages that cannot harm the shell."""

import json
import unittest

from harness import ShellTestCase, echo_shell_binary, wait_until

# Runs `calls` (a JS expression giving an object of promises) once the page has
# loaded and reports how each settled: {"ok": value} or {"error": text}.
CALLING_PAGE = """<!doctype html><title>bridge</title><script src="/harness.js"></script>
<script>
  function settle(promise) {
    return Promise.resolve(promise).then(function (value) { return { ok: value }; },
                                         function (error) { return { error: String(error) }; });
  }
  addEventListener("load", function () {
    var calls = (function () { return %s; })();
    var names = Object.keys(calls);
    Promise.all(names.map(function (name) { return settle(calls[name]); })).then(function (outcomes) {
      var results = {};
      names.forEach(function (name, i) { results[name] = outcomes[i]; });
      report("calls", { results: results });
    });
  });
</script>"""

APP_CALLS = """{
  name: __PAVO__.app.getName(),
  version: __PAVO__.app.getVersion(),
  identifier: __PAVO__.app.getIdentifier(),
  windowState: __PAVO_INTERNALS__.invoke("plugin:window-state|save_window_state", { flags: 63 }),
  tray: __PAVO_INTERNALS__.invoke("plugin:tray|new", {}),
  appCommand: __PAVO_INTERNALS__.invoke("no_such_command", {})
}"""

ACL = "Command {} not allowed by ACL"


class BridgeCase(ShellTestCase):
    def calls_of(self, path="/", host="localhost"):
        report = self.server.wait_for_report(lambda r: r["path"] == path and r["host"].startswith(host),
                                             kind="calls", what=f"the calls of {host}{path} to settle")
        return report["results"]

    def open_page(self, calls, headers=None):
        self.server.add_page("/", CALLING_PAGE % calls, headers=headers)
        shell, _ = self.launch()
        return shell


class GrantedAndRefused(BridgeCase):
    def test_the_application_page_is_answered_and_the_table_refuses_what_it_does_not_grant(self):
        self.open_page(APP_CALLS)
        self.assertEqual(self.calls_of(), {
            "name": {"ok": "Pavo"},
            "version": {"ok": "0.1.0"},
            "identifier": {"ok": "ai.pavo.desktop"},
            # The whole command is named, not only its last part.
            "windowState": {"error": ACL.format("plugin:window-state|save_window_state")},
            # Granted by the table, but no such service runs in this shell.
            "tray": {"error": "plugin tray not found"},
            "appCommand": {"error": ACL.format("no_such_command")},
        })

    def test_a_page_of_another_origin_is_refused_everything(self):
        # The application page sends the window to a loopback page that the link
        # policy keeps in the window, as it does a sign-in provider's.
        self.server.add_page("/", '<!doctype html><script>location.href = "http://127.0.0.1:3000/provider-calls";'
                                  '</script>')
        self.server.add_page("/provider-calls", CALLING_PAGE % APP_CALLS)
        self.launch()
        results = self.calls_of("/provider-calls", host="127.0.0.1")
        self.assertEqual(results["name"], {"error": ACL.format("plugin:app|name")})
        self.assertEqual(results["identifier"], {"error": ACL.format("plugin:app|identifier")})
        self.assertEqual(results["tray"], {"error": ACL.format("plugin:tray|new")})

    def test_a_thousand_calls_at_once_all_settle(self):
        self.open_page("""{ names: Promise.all(Array.from({ length: 1000 }, function () {
                                 return __PAVO__.app.getName(); })) }""")
        names = self.calls_of()["names"]["ok"]
        self.assertEqual(len(names), 1000)
        self.assertEqual(set(names), {"Pavo"})


class MessagePath(BridgeCase):
    CALLS = """{ name: __PAVO__.app.getName(),
                 afterTheSwitch: __PAVO__.app.getIdentifier(),
                 bytes: __PAVO_INTERNALS__.invoke("plugin:app|version", [1, 2, 3]),
                 refused: __PAVO_INTERNALS__.invoke("plugin:tray|new", {}) }"""

    def test_a_page_whose_policy_blocks_the_scheme_is_still_answered(self):
        # The policy holds the page's own requests back, not the bridge's relay.
        self.open_page(self.CALLS, headers={"Content-Security-Policy": "connect-src 'self'"})
        self.assertEqual(self.calls_of(), self.ANSWERS)

    def test_calls_through_the_message_channel_are_answered_alike(self):
        # The test build sends the calls of the application's pages under
        # /message by the message channel from the first.
        self.server.add_page("/", '<!doctype html><script>location.href = "/message";</script>')
        self.server.add_page("/message", CALLING_PAGE % self.CALLS)
        self.launch(echo_shell_binary())
        self.assertEqual(self.calls_of("/message"), self.ANSWERS)

    ANSWERS = {
        "name": {"ok": "Pavo"},
        "afterTheSwitch": {"ok": "ai.pavo.desktop"},
        # Bytes reach the command, which takes no arguments.
        "bytes": {"ok": "0.1.0"},
        "refused": {"error": "plugin tray not found"},
    }


class HostilePages(BridgeCase):
    WRONG_KEY = "0123456789abcdefghij"

    def test_wrong_keys_get_an_empty_refusal_and_bodies_cannot_kill_the_shell(self):
        forged = json.dumps({"Pavo-Callback": "1", "Pavo-Error": "2", "Pavo-Invoke-Key": self.WRONG_KEY,
                             "Content-Type": "application/json"})
        shell = self.open_page("""{
          // Refused before anything is read, saying nothing of the key.
          wrongKey: fetch("ipc://localhost/plugin%%3Aapp%%7Cname", { method: "POST", headers: %s, body: "{}" })
            .then(function (response) { return response.text().then(function (t) { return [response.status, t]; }); }),
          blobWithoutHeaders: fetch("ipc://localhost/x", { method: "POST", body: new Blob(["x"]) })
            .then(function (response) { return response.status; }),
          blobWithAWrongKey: fetch("ipc://localhost/x", { method: "POST", headers: %s, body: new Blob(["x"]) })
            .then(function (response) { return response.status; }),
          stillAnswered: __PAVO__.app.getName()
        }""" % (forged, forged))
        self.assertEqual(self.calls_of(), {
            "wrongKey": {"ok": [403, ""]},
            "blobWithoutHeaders": {"ok": 500},
            "blobWithAWrongKey": {"ok": 403},
            "stillAnswered": {"ok": "Pavo"},
        })
        self.assertTrue(shell.running())
        lines = wait_until(lambda: [line for line in shell.stderr.splitlines() if "invoke key" in line]
                           if shell.stderr.count("invoke key") >= 2 else None, what="two wrong-key lines")
        self.assertEqual(len(lines), 2, shell.stderr)
        self.assertNotIn(self.WRONG_KEY, shell.stderr)

    def test_a_cross_origin_frame_finds_no_bridge(self):
        self.server.add_page("/", '<!doctype html><script src="/harness.js"></script>'
                                  '<iframe src="http://127.0.0.1:3000/probe"></iframe>')
        self.server.add_page("/probe", '<!doctype html><script src="/harness.js"></script><script>'
                                       'report("probe", { internals: typeof window.__PAVO_INTERNALS__, '
                                       'marker: typeof window.isPavo, api: typeof window.__PAVO__, '
                                       'messages: typeof (window.webkit && window.webkit.messageHandlers) });'
                                       '</script>')
        self.launch()
        probe = self.server.wait_for_report(lambda r: r["path"] == "/probe", kind="probe",
                                            what="the frame's probe")
        self.assertEqual((probe["frame"], probe["internals"], probe["marker"], probe["api"]),
                         ("frame", "undefined", "undefined", "undefined"))


if __name__ == "__main__":
    unittest.main()
