"""The bridge's trust boundary in the real window: pages of other origins,
frames and pages that have left neither reach native code, nor crash the
shell, nor overhear what is meant for the application's page."""

import json
import os
import time
import unittest

from harness import ShellTestCase, echo_shell_binary, resident_kib, wait_until, x11

PROVIDER = "http://127.0.0.1:3000"
ACL = "Command {} not allowed by ACL"

# Put first into a hostile page: traps on everything the bridge might touch,
# noting whatever of the bridge's they see. A page of another origin that
# reads the key, or a reply, through any of them has it noted in `seen`.
TRAPS = """<script>
  window.seen = [];
  function bridgeLike(value) {
    try { return /Pavo-Invoke-Key|invokeKey|Pavo-Callback|pavo-bridge/i.test(JSON.stringify(value) + String(value)); }
    catch (e) { return true; }
  }
  function note(what, value) { if (bridgeLike(value)) { seen.push(what); } }
  ["Pavo-Invoke-Key", "pavo-invoke-key", "invokeKey", "Pavo-Callback", "cmd", "json", "data", "record"]
    .forEach(function (name) {
      Object.defineProperty(Object.prototype, name, { configurable: true,
        set: function (value) { note("set " + name, value); Object.defineProperty(this, name, { value: value }); } });
    });
  ["cache", "credentials", "integrity", "keepalive", "headers", "detail"].forEach(function (name) {
    Object.defineProperty(Object.prototype, name, { configurable: true,
      get: function () { note("get " + name, this); return undefined; } });
  });
  var originals = { get: Map.prototype.get, set: Map.prototype.set, parse: JSON.parse, push: Array.prototype.push };
  Map.prototype.get = function (k) { note("Map.get", k); return originals.get.call(this, k); };
  Map.prototype.set = function (k, v) { note("Map.set", v); return originals.set.call(this, k, v); };
  JSON.parse = function (text) { note("JSON.parse", text); return originals.parse.apply(JSON, arguments); };
</script>"""

# For a page of another origin: the bridge's answers and events that reach its
# document, other than the refusals of its own calls.
OVERHEARING = """<script>
  ["pavo-bridge-reply", "pavo-bridge-event"].forEach(function (type) {
    window.addEventListener(type, function (event) {
      var text = JSON.stringify(event.detail);
      if (!/not allowed by ACL/.test(text)) { seen.push(type + " " + text); }
    }, true);
  });
</script>"""

# Calls that a page may make with or without the bridge, and how each settled:
# {"ok": value} or {"error": text}; a fetch settles with its status.
SETTLE = """<script>
  function settle(promise) {
    return Promise.resolve(promise).then(function (value) { return { ok: value === undefined ? null : value }; },
                                         function (error) { return { error: String(error) }; });
  }
  // The page's own requests carry forged headers: an init with no prototype
  // keeps them from its own traps.
  function post(body, headers) {
    var init = Object.assign(Object.create(null), { method: "POST", headers: headers || {}, body: body });
    return fetch("ipc://localhost/plugin%3Aapp%7Cname", init)
      .then(function (response) { return response.text().then(function (text) { return [response.status, text]; }); });
  }
  var forged = { "Content-Type": "application/json", "Pavo-Callback": "1", "Pavo-Error": "2",
                 "Pavo-Invoke-Key": "0123456789abcdefghij" };
  // What any page or frame can send, key or not: none of it may end the shell.
  function forgedRequests() {
    return {
      blob: post(new Blob(["{}"], { type: "application/json" }), forged),
      file: post(new File(["{}"], "x.json", { type: "application/json" }), forged),
      blobWithoutHeaders: post(new Blob(["{}"])),
      formWithABlob: post((function () { var f = new FormData(); f.append("b", new Blob(["x"])); return f; })(), forged),
      wrongKey: post("{}", forged)
    };
  }
  // Resolves once the test serves `path`: how it tells a page to go on.
  function whenServed(path) {
    return new Promise(function (resolve) {
      (function ask() {
        fetch(path).then(function (r) { if (r.ok) { resolve(); } else { setTimeout(ask, 100); } },
                         function () { setTimeout(ask, 100); });
      })();
    });
  }
  function runAll(calls) {
    var names = Object.keys(calls);
    return Promise.all(names.map(function (name) { return settle(calls[name]); })).then(function (outcomes) {
      var results = {};
      names.forEach(function (name, i) { results[name] = outcomes[i]; });
      return results;
    });
  }
</script>"""

EMPTY_REFUSAL = {"ok": [403, ""]}


class TrustBoundaryCase(ShellTestCase):
    def report_of(self, kind, host="localhost", after=0, what=None):
        return self.server.wait_for_report(lambda r: r["host"].startswith(host), kind=kind, after=after,
                                           what=what or f"the {kind} report of {host}")

    def assert_answers(self, shell):
        """The shell still runs and still answers its application page."""
        self.assertTrue(shell.running(), shell.stderr)


class OtherOriginsAndFrames(TrustBoundaryCase):
    def test_no_page_or_frame_of_another_origin_holds_the_key_reaches_a_command_or_ends_the_shell(self):
        # The application page embeds a frame of another origin, as an advert or
        # a widget would; then, as for a sign-in, it sends the window to a page
        # of another origin, which tries everything from its first script on.
        self.server.add_page("/", "<!doctype html><title>app</title><script src='/harness.js'></script>"
                             + TRAPS + SETTLE + """<script>
  addEventListener("load", async function () {
    var frameDone = new Promise(function (resolve) {
      addEventListener("message", function (event) { if (event.data === "frame done") { resolve(); } });
    });
    document.body.appendChild(Object.assign(document.createElement("iframe"),
                                            { src: "http://127.0.0.1:3000/frame" }));
    var results = await runAll(Object.assign(forgedRequests(), {
      name: __PAVO__.app.getName(),
      withHeaders: __PAVO_INTERNALS__.invoke("plugin:app|name", {}, { headers: { "X-Caller": "app" } })
    }));
    await frameDone;
    report("app", { results: results, seen: seen });
    location.href = "http://127.0.0.1:3000/provider";
  });
</script>""")
        self.server.add_page("/frame", "<!doctype html><script src='/harness.js'></script>" + TRAPS + OVERHEARING + SETTLE + """<script>
  var handlers = window.webkit && window.webkit.messageHandlers;
  runAll(Object.assign(forgedRequests(), {
    bridge: typeof window.__PAVO_INTERNALS__,
    channel: typeof (handlers && handlers.ipc),
    parentDocument: new Promise(function (resolve) { try { resolve(typeof parent.document); } catch (e) { resolve("refused"); } })
  })).then(function (results) {
    return report("frame", { results: results, seen: seen });
  }).then(function () { parent.postMessage("frame done", "*"); });
</script>""")
        self.server.add_page("/provider", "<!doctype html><script src='/harness.js'></script>" + TRAPS + OVERHEARING
                             + SETTLE + """<script>
  var handlers = window.webkit && window.webkit.messageHandlers;
  runAll(Object.assign(forgedRequests(), {
    name: __PAVO__.app.getName(),
    openUrl: __PAVO__.opener.openUrl("https://attacker.example/"),
    reveal: __PAVO__.opener.revealItemInDir("/etc/hostname"),
    emit: __PAVO__.event.emit("forged", { from: "provider" }),
    channel: typeof (handlers && handlers.ipc)
  })).then(function (results) { report("provider", { results: results, seen: seen }); });
</script>""")
        shell, _ = self.launch()
        app = self.report_of("app")
        frame = self.report_of("frame", host="127.0.0.1")
        provider = self.report_of("provider", host="127.0.0.1")

        forged = {"blob": EMPTY_REFUSAL, "file": EMPTY_REFUSAL, "formWithABlob": EMPTY_REFUSAL,
                  "wrongKey": EMPTY_REFUSAL, "blobWithoutHeaders": {"ok": [500, "missing Pavo-Callback header"]}}
        for name, page in (("app", app), ("frame", frame), ("provider", provider)):
            with self.subTest(page=name):
                self.assertEqual({key: page["results"][key] for key in forged}, forged)
                self.assertEqual(page["seen"], [], "nothing of the bridge's passed the page's traps")
        self.assertEqual(app["results"]["name"], {"ok": "Pavo"})
        self.assertEqual(app["results"]["withHeaders"], {"ok": "Pavo"})
        self.assertEqual((frame["frame"], frame["results"]["bridge"], frame["results"]["channel"],
                          frame["results"]["parentDocument"]),
                         ("frame", {"ok": "undefined"}, {"ok": "undefined"}, {"ok": "refused"}))
        self.assertEqual({key: provider["results"][key] for key in ("name", "openUrl", "reveal", "emit", "channel")}, {
            "name": {"error": ACL.format("plugin:app|name")},
            "openUrl": {"error": ACL.format("plugin:opener|open_url")},
            "reveal": {"error": ACL.format("plugin:opener|reveal_item_in_dir")},
            "emit": {"error": ACL.format("plugin:event|emit")},
            "channel": {"ok": "undefined"},
        })
        self.assertEqual(self.session.opened_urls(), [])
        self.assert_answers(shell)
        # Wrong keys are named with the caller's own origin, never the top page's in its place.
        # (A few lines a second: which of them are written depends on timing.)
        lines = [line for line in shell.own_stderr.splitlines() if "wrong invoke key" in line]
        self.assertTrue(lines, shell.stderr)
        self.assertTrue(all(line.endswith((" from http://localhost:3000", " from http://127.0.0.1:3000"))
                            for line in lines), lines)
        self.assertLessEqual(sum(line.endswith("localhost:3000") for line in lines), 4,
                             "no more lines name the application than it sent wrong keys")
        self.assertNotIn("0123456789abcdefghij", shell.stderr)

    def test_a_flood_of_wrong_keys_is_answered_and_leaves_memory_and_the_log_as_they_were(self):
        self.server.add_page("/", "<!doctype html><script src='/harness.js'></script>" + SETTLE + """<script>
  async function flood(count) {
    var statuses = {};
    for (var sent = 0; sent < count; sent += 500) {
      var batch = [];
      for (var i = 0; i < 500; ++i) { batch.push(post("{}", forged).then(function (r) { return r[0]; })); }
      (await Promise.all(batch)).forEach(function (status) { statuses[status] = (statuses[status] || 0) + 1; });
    }
    return statuses;
  }
  addEventListener("load", async function () {
    await flood(2000);
    await report("warm", {});
    await whenServed("/go");
    report("flooded", { statuses: await flood(20000), name: await __PAVO__.app.getName() });
  });
</script>""")
        shell, _ = self.launch()
        self.report_of("warm")
        before = resident_kib(shell.process.pid)
        lines_before = shell.own_stderr.count("\n")
        started = time.monotonic()
        self.server.add_page("/go", "go")
        flooded = self.report_of("flooded", what="20,000 wrong-key requests to be answered")
        after = resident_kib(shell.process.pid)
        seconds = time.monotonic() - started
        self.assertEqual(flooded["statuses"], {"403": 20000})
        self.assertEqual(flooded["name"], "Pavo")
        # Each request is finished and freed: what stays is allocator noise.
        self.assertLess(after - before, 64 * 1024, f"resident {before} KiB before, {after} KiB after")
        # Five lines a second and one with the count of those left out, however
        # long a loaded machine takes.
        self.assertLessEqual(shell.own_stderr.count("\n") - lines_before, 6 * (seconds + 2),
                             "a few lines a second, then their count")
        self.assertIn("were left out", shell.own_stderr)


class PagesThatHaveLeft(TrustBoundaryCase):
    window_manager = True

    def test_events_and_late_replies_reach_only_the_document_they_were_meant_for(self):
        files = self.start_file_manager()
        files.hold()
        # An item of the user's folders: a page may show nothing else.
        os.makedirs(self.session.download_dir, exist_ok=True)
        item = os.path.join(self.session.download_dir, "report.txt")
        with open(item, "w", encoding="utf-8") as handle:
            handle.write("report")
        # The application's page, on the message path (the test build sends
        # the calls of pages under /message by it), listens to the window's
        # size, asks the file manager for something, and leaves for a page of
        # another origin before the answer.
        self.server.add_page("/", '<!doctype html><script>location.href = "/message";</script>')
        self.server.add_page("/message", """<!doctype html><title>app</title><script src='/harness.js'></script><script>
  addEventListener("pageshow", function (event) { report("shown", { persisted: event.persisted }); });
  addEventListener("load", async function () {
    await __PAVO__.event.listen("pavo://resize", function (e) { report("resized", { payload: e.payload }); });
    __PAVO__.opener.revealItemInDir(""" + json.dumps(item) + """).then(function () { report("late", {}); });
    location.href = "http://127.0.0.1:3000/next";
  });
</script>""")
        self.server.add_page("/next", "<!doctype html><script src='/harness.js'></script>" + TRAPS + OVERHEARING + """<script>
  var beats = 0;
  (function back() {
    fetch("/back").then(function (r) { if (r.ok) { history.back(); } else { setTimeout(back, 100); } },
                        function () { setTimeout(back, 100); });
  })();
  setInterval(function () {
    __PAVO__.app.getName().catch(function (e) { return e; }).then(function () {
      report("beat", { beat: ++beats, seen: seen.slice() });
    });
  }, 100);
</script>""")
        shell, window = self.launch(echo_shell_binary())
        self.report_of("beat", host="127.0.0.1")
        files.wait_for(1)
        x11.resize(self.env, window, 1000, 700)
        x11.resize(self.env, window, 1100, 760)
        files.release()
        # Beats that began after the answer and the resizes had been handled.
        after = self.server.report_count()
        beat = self.server.wait_for_report(lambda r: True, kind="beat", after=after)
        beat = self.server.wait_for_report(lambda r: r["beat"] > beat["beat"] + 2, kind="beat", after=after)
        self.assertEqual(beat["seen"], [], "the page that came next heard nothing meant for the one before")
        self.assertEqual(self.server.reports("late"), [])
        self.assertEqual(self.server.reports("resized"), [])

        # Back to the application's page: its listener hears again.
        shown_before = self.server.report_count()
        self.server.add_page("/back", "back")
        self.server.wait_for_report(lambda r: r["host"].startswith("localhost"), kind="shown",
                                            after=shown_before)
        # Listening again takes a round trip (back from the cache) or a load
        # (otherwise); a resize after it is heard.
        sizes = iter([(1000 + 20 * (i % 8), 700) for i in range(10_000)])

        def heard():
            x11.resize(self.env, window, *next(sizes))
            return self.server.reports("resized")
        wait_until(heard, what="the application's page, back, to hear a resize")
        self.assertEqual(self.server.reports("late"), [], "the answer for the page that left stays dropped")
        self.assert_answers(shell)


class LoneSurrogates(TrustBoundaryCase):
    def test_a_string_cut_in_half_is_sent_as_the_platform_sends_it_on_both_paths(self):
        calls = """<script src='/harness.js'></script><script>
  addEventListener("load", async function () {
    var outcomes = [];
    for (var text of ["/draft-\\ud83d", "/\\ude00x", "/ok-\\ud83d\\ude00"]) {
      outcomes.push(await __PAVO__.path.normalize(text).then(function (v) { return { ok: v }; },
                                                               function (e) { return { error: String(e) }; }));
    }
    outcomes.push(await __PAVO_INTERNALS__.invoke("plugin:app|name\\ud83d").then(
      function (v) { return { ok: v }; }, function (e) { return { error: String(e) }; }));
    report("surrogates", { outcomes: outcomes });
  });
</script>"""
        expected = [{"ok": "/draft-\ufffd"}, {"ok": "/\ufffdx"}, {"ok": "/ok-\U0001F600"},
                    {"error": ACL.format("plugin:app|name\ufffd")}]
        # The test build sends the calls of pages under /message by the message path.
        self.server.add_page("/message", "<!doctype html>" + calls)
        self.server.add_page("/", "<!doctype html>" + calls.replace(
            'report("surrogates", { outcomes: outcomes });',
            'report("surrogates", { outcomes: outcomes }).then(function () { location.href = "/message"; });'))
        shell, _ = self.launch(echo_shell_binary())
        for path in ("/", "/message"):
            with self.subTest(path=path):
                report = self.server.wait_for_report(lambda r: r["path"] == path, kind="surrogates",
                                                     what=f"the calls of {path} to settle")
                self.assertEqual(report["outcomes"], expected)
        self.assert_answers(shell)


if __name__ == "__main__":
    unittest.main()
