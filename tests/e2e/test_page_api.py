"""The global page API in the real window: window and web view queries, the
desktop's folders and path texts, the commands the permission table refuses,
and a page of another origin refused everything."""

import json
import os
import subprocess
import unittest

from harness import ShellTestCase, wait_until, x11

# Runs `calls` (a JS expression giving an object of promises) once the page has
# loaded and reports how each settled: {"ok": value} or {"error": text}.
CALLING_PAGE = """<!doctype html><title>page api</title><script src="/harness.js"></script>
<script>
  function settle(promise) {
    return Promise.resolve(promise).then(function (value) { return { ok: value }; },
                                         function (error) { return { error: String(error) }; });
  }
  addEventListener("load", function () {
    var calls = (function () { var pavo = window.__PAVO__; var current = pavo.window.getCurrentWindow(); return %s; })();
    var names = Object.keys(calls);
    Promise.all(names.map(function (name) { return settle(calls[name]); })).then(function (outcomes) {
      var results = {};
      names.forEach(function (name, i) { results[name] = outcomes[i]; });
      report("calls", { results: results, devicePixelRatio: window.devicePixelRatio });
    });
  });
</script>"""

QUERIES = """{
  title: current.title(),
  innerSize: current.innerSize(),
  outerSize: current.outerSize(),
  innerPosition: current.innerPosition(),
  outerPosition: current.outerPosition(),
  scaleFactor: current.scaleFactor(),
  maximized: current.isMaximized(),
  visible: current.isVisible(),
  decorated: current.isDecorated(),
  resizable: current.isResizable(),
  theme: current.theme(),
  monitors: current.availableMonitors(),
  currentMonitor: current.currentMonitor(),
  monitorAtOrigin: current.monitorFromPoint(0, 0),
  monitorOffScreen: current.monitorFromPoint(-50000, 0),
  cursor: current.cursorPosition(),
  windows: pavo.window.getAllWindows().then(function (all) { return all.map(function (w) { return w.label; }); }),
  webviews: pavo.webview.getAllWebviews().then(function (all) {
    return all.map(function (v) { return [v.label, v.windowLabel]; }); }),
  webviewSize: pavo.webview.getCurrentWebview().size(),
  webviewPosition: pavo.webview.getCurrentWebview().position(),
  activity: current.activityName(),
  otherWindow: new pavo.window.Window("settings").title(),
  setTitle: current.setTitle("x"),
  close: current.close(),
  setZoom: pavo.webview.getCurrentWebview().setZoom(2),
  appConfig: pavo.path.appConfigDir(),
  appLog: pavo.path.resolveDirectory(pavo.path.BaseDirectory.AppLog, "today.log"),
  download: pavo.path.downloadDir(),
  audio: pavo.path.audioDir(),
  unknownDirectory: pavo.path.resolveDirectory("attic"),
  joined: pavo.path.join("/a//b", "../c/", "é.txt"),
  basename: pavo.path.basename("/a/archive.tar.gz", ".gz"),
  absolute: pavo.path.isAbsolute("relative/x")
}"""

ACL = "Command {} not allowed by ACL"


def without_kind(value):
    """The value with the dpi classes' `type` member taken out, as the shell sent it."""
    if isinstance(value, dict):
        return {key: without_kind(inner) for key, inner in value.items() if key != "type"}
    if isinstance(value, list):
        return [without_kind(inner) for inner in value]
    return value


class PageApiCase(ShellTestCase):
    window_manager = True

    def calls_of(self, path="/", host="localhost"):
        return self.server.wait_for_report(lambda r: r["path"] == path and r["host"].startswith(host),
                                           kind="calls", what=f"the calls of {host}{path} to settle")


class Queries(PageApiCase):
    def test_the_window_answers_from_the_page_and_refuses_what_the_table_does_not_grant(self):
        self.server.add_page("/", CALLING_PAGE % QUERIES)
        shell, window = self.launch()
        report = self.calls_of()
        results = report["results"]
        ok = {name: without_kind(outcome.get("ok")) for name, outcome in results.items()}
        # The dpi classes come back as such.
        self.assertEqual(results["innerSize"]["ok"]["type"], "Physical")

        self.assertEqual(results["title"], {"ok": "Pavo"})
        scale = ok["scaleFactor"]
        self.assertEqual(scale, report["devicePixelRatio"])
        # The inner area is the page's own: its CSS viewport in physical pixels.
        self.assertEqual(ok["innerSize"], {"width": round(report["innerWidth"] * scale),
                                           "height": round(report["innerHeight"] * scale)}, results)
        self.assertEqual(ok["webviewSize"], ok["innerSize"])
        # The web view sits below the menu bar, so its top is the frame's client
        # top plus the menu bar's height.
        _, _, client_width, client_height = x11.geometry(self.env, window)
        self.assertEqual(ok["webviewPosition"], {"x": 0, "y": client_height * scale - ok["innerSize"]["height"]})
        # The web view lies inside the frame, below its title bar and the menu bar.
        inner, outer = ok["innerPosition"], ok["outerPosition"]
        self.assertGreaterEqual(inner["x"], outer["x"])
        self.assertGreater(inner["y"] - outer["y"], ok["webviewPosition"]["y"])
        self.assertLessEqual(inner["x"] + ok["innerSize"]["width"], outer["x"] + ok["outerSize"]["width"])
        self.assertLessEqual(inner["y"] + ok["innerSize"]["height"], outer["y"] + ok["outerSize"]["height"])
        self.assertGreaterEqual(ok["outerSize"]["width"], client_width * scale)
        self.assertEqual((ok["maximized"], ok["visible"], ok["decorated"], ok["resizable"]), (False, True, True, True))
        self.assertIn(ok["theme"], ("light", "dark"))

        # Xvfb's one screen, as the session made it.
        screen = {"width": 1600, "height": 1200}
        self.assertEqual(len(ok["monitors"]), 1, results["monitors"])
        monitor = ok["monitors"][0]
        self.assertEqual((monitor["size"], monitor["position"], monitor["scaleFactor"]),
                         (screen, {"x": 0, "y": 0}, scale))
        self.assertEqual(ok["currentMonitor"]["size"], screen)
        self.assertEqual(ok["monitorAtOrigin"]["size"], screen)
        self.assertIsNone(ok["monitorOffScreen"])
        self.assertEqual(set(ok["cursor"]), {"x", "y"})
        self.assertEqual(ok["windows"], ["main"])
        self.assertEqual(ok["webviews"], [["main", "main"]])

        self.assertEqual(results["activity"], {"error": "activity_name is not supported on this platform"})
        self.assertEqual(results["otherWindow"], {"error": "window not found"})
        self.assertEqual(results["setTitle"], {"error": ACL.format("plugin:window|set_title")})
        self.assertEqual(results["close"], {"error": ACL.format("plugin:window|close")})
        self.assertEqual(results["setZoom"], {"error": ACL.format("plugin:webview|set_webview_zoom")})

        self.assertEqual(ok["appConfig"], os.path.join(self.session.config_home, "ai.pavo.desktop"))
        self.assertTrue(ok["appConfig"].endswith("/ai.pavo.desktop"))
        self.assertEqual(ok["appLog"], os.path.join(self.session.home, ".local", "state", "ai.pavo.desktop",
                                                    "logs", "today.log"))
        self.assertEqual(ok["download"], self.session.download_dir)
        self.assertEqual(results["audio"], {"error": "no audio directory: the desktop defines no audio folder"})
        self.assertTrue(results["unknownDirectory"]["error"].startswith('unknown directory "attic"'), results)
        self.assertEqual(ok["joined"], "/a/c/é.txt")
        self.assertEqual(ok["basename"], "archive.tar")
        self.assertIs(ok["absolute"], False)

        # Neither the title nor the window went anywhere.
        self.assertTrue(shell.running())
        self.assertEqual(x11.title(self.env, window), "Pavo")
        self.assertIn(window, x11.visible_windows(self.env))


# Reports, on load and after every change of the page's size, what the page
# API says of the window's state and inner size.
STATE_PAGE = """<!doctype html><title>state</title><script src="/harness.js"></script>
<script>
  function tell(kind) {
    var current = window.__PAVO__.window.getCurrentWindow();
    Promise.all([current.isMaximized(), current.innerSize(), current.scaleFactor()]).then(function (answers) {
      report(kind, { maximized: answers[0], inner: answers[1], scale: answers[2] });
    });
  }
  addEventListener("load", function () { tell("state"); %s });
  addEventListener("resize", function () { tell("state"); });
</script>"""


def maximized_by_window_manager(env, window):
    state = x11.net_wm_state(env, window)
    return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state


class Maximising(PageApiCase):
    def wait_for_state(self, maximized, after):
        return self.server.wait_for_report(lambda r: r["maximized"] is maximized and r["inner"]["width"] == round(
            r["innerWidth"] * r["scale"]), kind="state", after=after, what=f"a report with maximized {maximized}")

    def test_is_maximized_follows_the_window_manager(self):
        self.server.add_page("/", STATE_PAGE % "")
        _, window = self.launch()
        before = self.server.report_count()
        self.wait_for_state(False, after=0)
        subprocess.run(["wmctrl", "-i", "-r", hex(window), "-b", "add,maximized_vert,maximized_horz"],
                       env=self.env, check=True, capture_output=True, timeout=60)
        report = self.wait_for_state(True, after=before)
        # Maximised on Xvfb's 1600x1200 screen, the page is most of it.
        self.assertGreater(report["inner"]["width"], 1500)

    def test_internal_toggle_maximize_maximises_and_restores(self):
        # Each click on the page's button toggles, as a double click on a drag region would.
        button = ('<button id="toggle" data-click style="position:fixed;left:0;top:0;width:300px;height:200px" '
                  'onclick="window.__PAVO__.window.getCurrentWindow().internalToggleMaximize()">toggle</button>')
        self.server.add_page("/", (STATE_PAGE % "") + button)
        _, window = self.launch()
        report = self.wait_for_state(False, after=0)
        for maximized in (True, False):
            before = self.server.report_count()
            self.click_element(window, report, "toggle")
            wait_until(lambda: maximized_by_window_manager(self.env, window) == maximized,
                       what=f"the window {'maximised' if maximized else 'restored'}")
            report = self.wait_for_state(maximized, after=before)


class OtherOrigins(PageApiCase):
    def test_a_page_of_another_origin_is_refused_every_call(self):
        self.server.add_page("/", '<!doctype html><script>location.href = "http://127.0.0.1:3000/elsewhere";'
                                  '</script>')
        self.server.add_page("/elsewhere", CALLING_PAGE % QUERIES)
        self.launch()
        results = self.calls_of("/elsewhere", host="127.0.0.1")["results"]
        commands = {
            "title": "window|title", "innerSize": "window|inner_size", "scaleFactor": "window|scale_factor",
            "maximized": "window|is_maximized", "theme": "window|theme", "monitors": "window|available_monitors",
            "cursor": "window|cursor_position", "windows": "window|get_all_windows",
            "webviews": "webview|get_all_webviews", "webviewSize": "webview|webview_size",
            "setTitle": "window|set_title", "close": "window|close", "appConfig": "path|resolve_directory",
            "joined": "path|join", "basename": "path|basename", "absolute": "path|is_absolute",
        }
        for name, command in commands.items():
            self.assertEqual(results[name], {"error": ACL.format("plugin:" + command)}, name)
        self.assertEqual([name for name, outcome in results.items() if "ok" in outcome], [])


# Toggles the inspector on a click of the page's button, so that each toggle is
# the test's, and reports every change of the page's size.
DEVTOOLS_PAGE = """<!doctype html><title>devtools</title><script src="/harness.js"></script>
<button id="toggle" data-click style="position:fixed;left:0;top:0;width:200px;height:100px">toggle</button>
<script>
  document.getElementById("toggle").addEventListener("click", function () {
    window.__PAVO__.webview.getCurrentWebview().internalToggleDevtools().then(function (value) {
      report("toggled", { value: value });
    });
  });
  addEventListener("resize", function () { report("resize"); });
</script>"""


class DeveloperTools(PageApiCase):
    # The end-to-end tests run the development build, which has the inspector.
    # WebKit shows it inside the web view, below the page, which shrinks.
    def test_the_inspector_opens_and_closes_again(self):
        self.server.add_page("/", DEVTOOLS_PAGE)
        _, window = self.launch()
        load = self.wait_for_load("/")
        full = load["innerHeight"]
        for shown in (True, False):
            before = self.server.report_count()
            self.click_element(window, load, "toggle")
            toggled = self.server.wait_for_report(kind="toggled", after=before, what="the toggle's answer")
            self.assertIsNone(toggled["value"])
            self.server.wait_for_report(lambda r: (r["innerHeight"] < full) == shown, kind="resize", after=before,
                                        what=f"the page {'shrunk by' if shown else 'back from'} the inspector")


# Walks window.__PAVO__ as tests/sdk/declared_names.mjs walks the declarations:
# members, their properties, the properties of plain objects inside them, and
# the methods and static methods of classes (inherited ones too).
NAMES_PAGE = """<!doctype html><title>names</title><script src="/harness.js"></script>
<script>
  function methods(object, stop, skip) {
    var found = [];
    for (var o = object; o && o !== stop; o = Object.getPrototypeOf(o)) {
      Object.getOwnPropertyNames(o).forEach(function (name) {
        var d = Object.getOwnPropertyDescriptor(o, name);
        if (skip.indexOf(name) < 0 && typeof d.value === "function") found.push(name);
      });
    }
    return found;
  }
  addEventListener("load", function () {
    var api = window.__PAVO__;
    var names = [];
    Object.keys(api).forEach(function (member) {
      names.push(member);
      Object.keys(api[member]).forEach(function (key) {
        var prefix = member + "." + key;
        var value = api[member][key];
        names.push(prefix);
        if (typeof value === "function" && /^class\\b/.test(Function.prototype.toString.call(value))) {
          methods(value, Function.prototype, ["length", "name", "prototype"]).forEach(function (name) {
            names.push(prefix + "." + name); });
          methods(value.prototype, Object.prototype, ["constructor"]).forEach(function (name) {
            names.push(prefix + "#" + name); });
        } else if (value !== null && typeof value === "object") {
          Object.keys(value).forEach(function (inner) { names.push(prefix + "." + inner); });
        }
      });
    });
    report("names", { names: names });
  });
</script>"""


def declared_names():
    tools = os.environ.get("PAVO_SDK_TOOLS")
    if not tools:
        raise AssertionError("PAVO_SDK_TOOLS is not set: run this test through CTest, which installs TypeScript")
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    output = subprocess.run(["node", os.path.join(root, "tests", "sdk", "declared_names.mjs"),
                             os.path.join(tools, "node_modules", "typescript"),
                             os.path.join(root, "sdk", "pavo-desktop.d.ts")],
                            check=True, capture_output=True, text=True, timeout=300).stdout
    return set(json.loads(output))


class Declarations(PageApiCase):
    window_manager = False

    def test_the_declarations_name_what_the_page_finds(self):
        declared = declared_names()
        self.server.add_page("/", NAMES_PAGE)
        self.launch()
        found = set(self.server.wait_for_report(kind="names", what="the page's names")["names"])
        self.assertEqual(sorted(found - declared), [], "in the page but not declared")
        self.assertEqual(sorted(declared - found), [], "declared but not in the page")
        # Spot checks that the walk reached into classes and plain objects.
        for name in ("window.Window#innerSize", "window.Window#setTitle", "window.Window.create",
                     "webviewWindow.WebviewWindow#position", "webviewWindow.WebviewWindow#isMaximized",
                     "path.BaseDirectory.AppLog", "dpi.PhysicalSize#toLogical", "core.Channel#toJSON",
                     "windowState.SIZE", "notification.sendNotification", "event.TargetKind.WebviewWindow",
                     "event.emitTo", "opener.revealItemInDir"):
            self.assertIn(name, found)


if __name__ == "__main__":
    unittest.main()
