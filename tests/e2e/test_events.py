"""Events in the real window: a page listens for and emits its own events
through the bridge, and hears the window's own events under pavo://."""

import os
import unittest

from harness import ShellTestCase, resident_kib, wait_until, x11

# Listens, emits and reports what its listeners heard. Events come as scripts
# run in the page, apart from the replies to the calls: a last event, sent
# after all the others, tells when they have all arrived.
EVENTS_PAGE = """<!doctype html><title>events</title><script src="/harness.js"></script>
<script>
  function settle(promise) {
    return Promise.resolve(promise).then(function (value) { return { ok: value === undefined ? null : value }; },
                                         function (error) { return { error: String(error) }; });
  }
  addEventListener("load", async function () {
    var ev = __PAVO__.event;
    var heard = [];
    var onceRuns = 0;
    await ev.listen("saved", function (e) { heard.push(["saved", e.event, e.payload, typeof e.id]); });
    await ev.once("ping", function () { onceRuns += 1; });
    await ev.listen("targeted", function (e) { heard.push(["main window", e.payload]); },
                    { target: { kind: ev.TargetKind.Window, label: "main" } });
    await ev.listen("targeted", function (e) { heard.push(["settings window", e.payload]); },
                    { target: { kind: ev.TargetKind.Window, label: "settings" } });
    var stop = await ev.listen("stopped", function (e) { heard.push(["stopped", e.payload]); });
    await stop();

    var results = {
      emit: await settle(ev.emit("saved", { n: 1, text: "é\\u2028<\\/script>" })),
      pingOnce: await settle(ev.emit("ping")),
      pingTwice: await settle(ev.emit("ping")),
      toMainWindow: await settle(ev.emitTo({ kind: "Window", label: "main" }, "targeted", 1)),
      toSettings: await settle(ev.emitTo("settings", "targeted", 2)),
      toMainWebview: await settle(ev.emitTo({ kind: "Webview", label: "main" }, "targeted", 3)),
      afterUnlisten: await settle(ev.emit("stopped", 4)),
      space: await settle(ev.emit("has space")),
      dot: await settle(ev.emit("has.dot")),
      listenDot: await settle(ev.listen("file.saved", function () {})),
      emitToDot: await settle(ev.emitTo("main", "a.b")),
      badTarget: await settle(__PAVO__.core.invoke("plugin:event|emit_to", { target: { kind: "Everyone" }, event: "x" }))
    };
    await new Promise(function (resolve) { ev.listen("done", resolve).then(function () { ev.emit("done"); }); });
    report("events", { heard: heard, onceRuns: onceRuns, results: results });
  });
</script>"""

# Reports each window event it hears as it comes.
WINDOW_EVENTS_PAGE = """<!doctype html><title>window events</title><script src="/harness.js"></script>
<script>
  var names = ["resize", "move", "focus", "blur", "close-requested", "scale-change", "theme-changed"];
  Promise.all(names.map(function (name) {
    return __PAVO__.event.listen("pavo://" + name, function (e) {
      if (e.event === "pavo://resize") {
        // The event comes ahead of layout: once the page's viewport has the
        // announced size (or a hundred frames on), the page reports what it
        // sees and what innerSize() answers beside the payload.
        var frames = 0;
        var settle = function () {
          var ratio = window.devicePixelRatio;
          var viewport = { width: Math.round(innerWidth * ratio), height: Math.round(innerHeight * ratio) };
          if ((viewport.width !== e.payload.width || viewport.height !== e.payload.height) && ++frames < 100) {
            requestAnimationFrame(settle);
            return;
          }
          __PAVO__.window.getCurrentWindow().innerSize().then(function (size) {
            report("window-event", { event: e.event, payload: e.payload, viewport: viewport,
              query: { width: size.width, height: size.height } });
          });
        };
        settle();
        return;
      }
      if (e.event !== "pavo://theme-changed") {
        report("window-event", { event: e.event, payload: e.payload });
        return;
      }
      // The window's theme query answers what the event announced.
      __PAVO__.window.getCurrentWindow().theme().then(function (theme) {
        report("window-event", { event: e.event, payload: e.payload, query: theme });
      });
    });
  })).then(function () { report("listening"); });
</script>"""

NAME_REFUSED = "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."


class PageEvents(ShellTestCase):
    def test_a_page_hears_its_own_events_by_name_and_target(self):
        self.server.add_page("/", EVENTS_PAGE)
        self.launch()
        report = self.server.wait_for_report(kind="events", what="the page's events")
        self.assertEqual(report["heard"], [
            ["saved", "saved", {"n": 1, "text": "é\u2028</script>"}, "number"],
            # Sent to the main window: its listener only, not the one for settings.
            ["main window", 1],
            # A label alone reaches every target of that label. A web view
            # target (3) reaches no listener of a window.
            ["settings window", 2],
        ])
        self.assertEqual(report["onceRuns"], 1)
        results = report["results"]
        for name in ("emit", "pingOnce", "pingTwice", "toMainWindow", "toSettings", "toMainWebview", "afterUnlisten"):
            self.assertEqual(results[name], {"ok": None}, name)
        for name in ("space", "dot", "listenDot", "emitToDot"):
            self.assertEqual(results[name], {"error": NAME_REFUSED}, name)
        self.assertTrue(results["badTarget"]["error"].startswith(
            "invalid args `target` for command `emit_to`: unknown target kind \"Everyone\""), results["badTarget"])


class WindowEvents(ShellTestCase):
    window_manager = True

    def events_named(self, name, after):
        return [r for r in self.server.reports("window-event")[after:] if r["event"] == name]

    def test_resizing_and_focus_changes_reach_the_page(self):
        self.server.add_page("/", WINDOW_EVENTS_PAGE)
        _, window = self.launch()
        self.server.wait_for_report(kind="listening", what="the page to listen")

        x11.activate(self.env, window)
        before = self.server.report_count()
        x11.resize(self.env, window, 1000, 700)
        # 700 high with the menu bar: the page's share is less, and the event,
        # the page's viewport and innerSize() all give that one size.
        resized = self.server.wait_for_report(
            lambda r: r["event"] == "pavo://resize" and r["payload"]["width"] == 1000
            and r["payload"] == r["viewport"],
            kind="window-event", after=before, what="pavo://resize at 1000 wide")
        self.assertEqual(resized["query"], resized["payload"])
        self.assertLess(resized["payload"]["height"], 700)

        before = self.server.report_count()
        x11.minimize(self.env, window)
        self.server.wait_for_report(lambda r: r["event"] == "pavo://blur", kind="window-event", after=before,
                                    what="pavo://blur")
        before = self.server.report_count()
        x11.activate(self.env, window)
        focus = self.server.wait_for_report(lambda r: r["event"] == "pavo://focus", kind="window-event",
                                            after=before, what="pavo://focus")
        self.assertIsNone(focus["payload"])

    def test_the_desktops_colour_scheme_preference_reaches_the_page(self):
        portal = self.start_settings_portal()
        self.server.add_page("/", WINDOW_EVENTS_PAGE)
        self.launch()
        self.server.wait_for_report(kind="listening", what="the page to listen")
        for value, theme in ((1, "dark"), (2, "light")):
            before = self.server.report_count()
            portal.set_color_scheme(value)
            changed = self.server.wait_for_report(
                lambda r: r["event"] == "pavo://theme-changed" and r["payload"] == theme,
                kind="window-event", after=before, what=f"pavo://theme-changed {theme}")
            self.assertEqual(changed["query"], theme)

    def test_listening_for_a_close_request_does_not_stop_the_close(self):
        self.server.add_page("/", WINDOW_EVENTS_PAGE)
        shell, window = self.launch()
        self.server.wait_for_report(kind="listening", what="the page to listen")
        x11.close(self.env, window)
        self.assertEqual(shell.wait_exit(), 0)


# Reports the drag events it hears, and takes drops itself as a page that
# accepts files does.
DROP_PAGE = """<!doctype html><title>drop</title><script src="/harness.js"></script>
<script>
  addEventListener("dragover", function (e) { e.preventDefault(); });
  addEventListener("drop", function (e) { e.preventDefault(); });
  Promise.all(["drag-enter", "drag-over", "drag-drop", "drag-leave"].map(function (name) {
    return __PAVO__.event.listen("pavo://" + name, function (e) {
      var path = e.payload.paths && e.payload.paths[0];
      if (!path) {
        report("drag", { event: e.event, payload: e.payload });
        return;
      }
      // Whether the page may read the file: only once it is dropped.
      __PAVO__.image.Image.fromPath(path).then(function () { return "read"; }, String).then(function (read) {
        report("drag", { event: e.event, payload: e.payload, read: read });
      });
    });
  })).then(function () { report("listening"); });
</script>"""


class FileDrops(ShellTestCase):
    def test_files_dragged_from_the_desktop_and_dropped_reach_the_page(self):
        dropped = os.path.join(self.session.root, "dropped file.txt")
        with open(dropped, "w", encoding="utf-8") as handle:
            handle.write("dropped")
        self.server.add_page("/", DROP_PAGE)
        _, window = self.launch()
        page = self.wait_for_load("/")
        self.server.wait_for_report(kind="listening", what="the page to listen")
        left, top, width, height = x11.geometry(self.env, window)
        page_top = top + height - page["innerHeight"]
        source = self.drag_source([dropped])

        def heard(name, after=0):
            return self.server.wait_for_report(lambda r: r["event"] == name, kind="drag", after=after,
                                               what=name)

        target = (left + 200, page_top + 150)
        self.drag_onto(source, target,
                       lambda: any(r["event"] == "pavo://drag-enter" for r in self.server.reports("drag")),
                       what="pavo://drag-enter")
        enter = heard("pavo://drag-enter")
        self.assertEqual(enter["payload"]["paths"], [os.path.realpath(dropped)])
        self.assertEqual(enter["read"], f"the image file {os.path.realpath(dropped)} cannot be read: "
                         "a page reads only files dropped on the window or downloaded in this run",
                         "a file dragged over the window is not handed over yet")

        # Positions are the page's, from its top-left corner. The drag source
        # sends no position while its previous one is unanswered, and never
        # sends the one it skipped: under load a single move can be lost, so
        # the pointer keeps stepping onto the point until the page hears it.
        def over_the_point():
            x11.move_pointer(self.env, target[0] + 19, target[1] + 10)
            x11.move_pointer(self.env, target[0] + 20, target[1] + 10)
            return any(r["event"] == "pavo://drag-over" and r["payload"] == {"position": {"x": 220, "y": 160}}
                       for r in self.server.reports("drag"))

        wait_until(over_the_point, what="pavo://drag-over at the pointer")

        x11.release(self.env)
        drop = heard("pavo://drag-drop")
        # A drop lands where the drag was last heard, which a late step may
        # have moved by a pixel.
        reports = self.server.reports("drag")
        last_over = [r for r in reports[:reports.index(drop)] if r["event"] == "pavo://drag-over"][-1]
        self.assertEqual(drop["payload"], {"paths": [os.path.realpath(dropped)], **last_over["payload"]})
        self.assertIn(drop["payload"]["position"], ({"x": 219, "y": 160}, {"x": 220, "y": 160}))
        self.assertEqual(drop["read"], "the bytes are not a PNG, JPEG or ICO image", "the dropped file was read")
        self.assertEqual([r["event"] for r in self.server.reports("drag") if r["event"] == "pavo://drag-leave"], [],
                         "a drop is no leave")


# Listens far past the bound and emits payloads over it, then goes to its next
# document, which must start with nothing held.
FLOOD_PAGE = """<!doctype html><title>flood</title><script src="/harness.js"></script>
<script>
  function outcome(promise) {
    return promise.then(function () { return "ok"; }, function (error) { return String(error); });
  }
  function whenServed(path) {
    return new Promise(function (resolve) {
      (function ask() {
        fetch(path).then(function (r) { if (r.ok) { resolve(); } else { setTimeout(ask, 100); } },
                         function () { setTimeout(ask, 100); });
      })();
    });
  }
  addEventListener("load", async function () {
    var ev = __PAVO__.event;
    if (location.search === "?again") {
      report("again", { name: await __PAVO__.app.getName(), listen: await outcome(ev.listen("tick", function () {})) });
      return;
    }
    await report("ready", {});
    await whenServed("/go");
    var unlistens = [];
    var counts = {};
    var outcomes = await Promise.all(Array.from({ length: 10005 }, function () {
      return ev.listen("tick", function () {}).then(function (unlisten) { unlistens.push(unlisten); return "ok"; },
                                                    function (error) { return String(error); });
    }));
    outcomes.forEach(function (o) { counts[o] = (counts[o] || 0) + 1; });
    var payloads = {};
    for (var mib of [2, 48]) {
      payloads[mib] = await outcome(ev.emit("big", "x".repeat(mib * 1048576)));
    }
    // Room again after one unlisten; a payload within the bound is heard.
    await unlistens[0]();
    var heard = await new Promise(function (resolve) {
      ev.listen("done", function (e) { resolve(e.payload.length); }).then(function () { ev.emit("done", "y".repeat(1000000)); });
    });
    await report("flooded", { counts: counts, payloads: payloads, heard: heard, name: await __PAVO__.app.getName() });
    location.href = "/?again";
  });
</script>"""

TOO_MANY = "a page may hold at most 10000 event listeners: unlisten some first"
TOO_BIG = "an event payload may hold at most 1048576 bytes of JSON"


class PageFlood(ShellTestCase):
    def test_a_page_that_listens_and_emits_without_end_is_bounded_and_its_next_document_starts_clean(self):
        self.server.add_page("/", FLOOD_PAGE, times=2)
        shell, _ = self.launch()
        self.server.wait_for_report(kind="ready", what="the flood page")
        before = resident_kib(shell.process.pid)
        self.server.add_page("/go", "go")
        flooded = self.server.wait_for_report(kind="flooded", timeout=300, what="10,005 listens and the big emits")
        after = resident_kib(shell.process.pid)
        self.assertEqual(flooded["counts"], {"ok": 10000, TOO_MANY: 5})
        self.assertEqual(flooded["payloads"], {"2": TOO_BIG, "48": TOO_BIG})
        self.assertEqual(flooded["heard"], 1000000)
        self.assertEqual(flooded["name"], "Pavo")
        # Ten thousand listeners, and the refused payloads' passing buffers.
        self.assertLess(after - before, 256 * 1024, f"resident {before} KiB before, {after} KiB after")

        again = self.server.wait_for_report(kind="again", what="the next document's first calls")
        self.assertEqual(again["name"], "Pavo")
        self.assertEqual(again["listen"], "ok", "the document before left no listener counted against this one")
        self.assertTrue(shell.running(), shell.stderr)


if __name__ == "__main__":
    unittest.main()
