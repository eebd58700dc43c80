"""Menus, images and resources a page builds, in the real window: the page's
menu bar and context menus are real GTK menus that xdotool opens and drives,
and the page's handlers hear the items the user picks."""

import json
import os
import re
import signal
import subprocess
import time
import unittest

from harness import ShellTestCase, resident_kib, wait_until, x11

# Builds a menu bar with a submenu, a check item, an icon item and a nested
# submenu, puts it in place of the shell's, and reports every activation its
# handlers hear, as (handler, id).
MENU_BAR_PAGE = """<!doctype html><title>menus</title><script src="/harness.js"></script>
<script>
  function settle(promise) {
    return Promise.resolve(promise).then(function (value) { return { ok: value === undefined ? null : value }; },
                                         function (error) { return { error: String(error) }; });
  }
  function heard(handler) {
    return function (id) { report("activated", { handler: handler, id: id }); };
  }
  addEventListener("load", async function () {
    var m = __PAVO__.menu;
    var star = await __PAVO__.image.Image.new(new Uint8Array(16).fill(200), 2, 2);
    var deep = await m.Submenu.new({ text: "More", items: [
      await m.MenuItem.new({ id: "deep", text: "Deep", action: heard("deep") })] });
    var tools = await m.Submenu.new({ text: "Tools", items: [
      await m.MenuItem.new({ id: "run", text: "Run", accelerator: "CmdOrCtrl+Shift+R", action: heard("run") }),
      await m.CheckMenuItem.new({ id: "wrap", text: "Wrap", checked: false, action: async function (id) {
        report("activated", { handler: "wrap", id: id, checked: await window.wrap.isChecked() });
      } }),
      await m.IconMenuItem.new({ id: "star", text: "Star", icon: star, action: heard("star") }),
      deep] });
    var bar = await m.Menu.new({ items: [tools], action: heard("bar") });
    window.shellBar = await bar.setAsWindowMenu();
    window.wrap = (await tools.items())[1];
    report("menu-set", { previous: window.shellBar ? window.shellBar.rid : null });
  });
  window.restoreShellBar = async function () {
    var again = await window.shellBar.setAsAppMenu();
    report("restored", { previous: again ? again.kind : null, titles: (await window.shellBar.items()).length });
  };
</script>"""

# Pops a context menu up at a place in the page when asked.
POPUP_PAGE = """<!doctype html><title>popup</title><script src="/harness.js"></script>
<script>
  addEventListener("load", async function () {
    var m = __PAVO__.menu;
    window.context = await m.Menu.new({ items: [
      await m.MenuItem.new({ id: "open-link", text: "Open Link",
                             action: function (id) { report("activated", { id: id }); } }),
      await m.MenuItem.new({ id: "copy-link", text: "Copy Link" })] });
    report("menu-made");
  });
  window.popupAt = async function (x, y) {
    await window.context.popup({ x: x, y: y });
    report("popped");
  };
</script>"""

# Rejections of images, tray commands and dropped resources, as texts.
REFUSALS_PAGE = """<!doctype html><title>refusals</title><script src="/harness.js"></script>
<script>
  function settle(promise) {
    return Promise.resolve(promise).then(function (value) { return { ok: value === undefined ? null : value }; },
                                         function (error) { return { error: String(error) }; });
  }
  addEventListener("load", async function () {
    var images = __PAVO__.image;
    var made = await images.Image.new(new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8]), 2, 1);
    var kept = sessionStorage.getItem("rid");
    if (kept !== null) {
      // A page after a navigation: the number the page before it kept.
      report("after-navigation", {
        oldRid: Number(kept),
        old: await settle(__PAVO__.core.invoke("plugin:image|size", { rid: Number(kept) })),
        fresh: await settle(made.size())
      });
      return;
    }
    var closed = await images.Image.new(new Uint8Array(4), 1, 1);
    await closed.close();
    report("refusals", {
      size: await settle(made.size()),
      rgba: Array.from(await made.rgba()),
      wrongCount: await settle(images.Image.new(new Uint8Array(7), 2, 1)),
      garbage: await settle(images.Image.fromBytes(new TextEncoder().encode("not an image at all"))),
      tray: await settle(__PAVO__.core.invoke("plugin:tray|new", { options: {} })),
      trayIcon: await settle(__PAVO__.tray.TrayIcon.new({ tooltip: "Pavo" })),
      closed: await settle(closed.size()),
      closedRid: closed.rid
    });
    sessionStorage.setItem("rid", String(made.rid));
    location.href = "/next";
  });
</script>"""

# Menu abuse from the granted page, START being "cases" or "flood": each case
# reports the refusals it met, then whether `app|name` still answers; the
# flood edits a shown menu bar without end.
ABUSE_PAGE = """<!doctype html><title>abuse</title><script src="/harness.js"></script>
<script>
  function menu(command, args) { return __PAVO__.core.invoke("plugin:menu|" + command, args); }
  function settle(promise) {
    return Promise.resolve(promise).then(function (value) { return { ok: value === undefined ? null : value }; },
                                         function (error) { return { error: String(error) }; });
  }
  async function make(kind, options) { return (await menu("new", { kind: kind, options: options || {} }))[0]; }
  function copies(rid, count) { return new Array(count).fill(rid); }

  var cases = {
    // Submenus one inside the next until the shell refuses, then a search of them all.
    deep: async function () {
      var top = await make("Menu"), holder = top, level = 0, refused = null;
      while (refused === null && level < 150000) {
        var next = await make("Submenu");
        var done = await settle(menu("append", { rid: holder, items: [next] }));
        if (done.error) { refused = done.error; } else { holder = next; level += 1; }
      }
      return { levels: level, refused: refused, get: await settle(menu("get", { rid: top, id: "nope" })) };
    },
    // The same submenu a thousand times in each of four levels, top down and bottom up.
    sharing: async function () {
      var top = await make("Menu"), levels = [top];
      for (var i = 0; i < 4; i++) { levels.push(await make("Submenu")); }
      var downward = [];
      for (var d = 0; d < 4; d++) {
        downward.push(await settle(menu("append", { rid: levels[d], items: copies(levels[d + 1], 1000) })));
      }
      var leaf = await make("MenuItem", { text: "x" }), upward = [], below = leaf;
      for (var u = 0; u < 4; u++) {
        var above = await make(u === 3 ? "Menu" : "Submenu");
        upward.push(await settle(menu("append", { rid: above, items: copies(below, 1000) })));
        below = above;
      }
      return { downward: downward, upward: upward, get: await settle(menu("get", { rid: top, id: "nope" })),
               popup: await settle(menu("popup", { rid: top, at: { x: 10, y: 10 } })) };
    },
    // A hundred thousand items in one call, then the largest menu there may be, shown.
    flood: async function () {
      var bar = await make("Menu"), item = await make("MenuItem", { text: "item" });
      var flood = await settle(menu("append", { rid: bar, items: copies(item, 100000) }));
      for (var i = 0; i < 10; i++) {
        var sub = await make("Submenu", { text: "menu " + i });
        await menu("append", { rid: sub, items: copies(item, 999) });
        await menu("append", { rid: bar, items: [sub] });
      }
      var times = {}, started = performance.now();
      function lap(name) { var now = performance.now(); times[name] = Math.round(now - started); started = now; }
      var shown = await settle(menu("set_as_window_menu", { rid: bar }));
      lap("bar");
      var popup = await settle(menu("popup", { rid: bar, at: { x: 5, y: 5 } }));
      lap("popup");
      var renamed = await settle(menu("set_text", { rid: item, text: "renamed" }));
      lap("edit");
      return { flood: flood, shown: !shown.error, popup: popup, renamed: renamed, times: times,
               entries: await settle(menu("append", { rid: bar, items: [item] })) };
    },
    // A menu into itself, directly and through a submenu that two menus share.
    cycles: async function () {
      var a = await make("Submenu", { id: "a" }), b = await make("Submenu", { id: "b" });
      var bar = await make("Menu"), context = await make("Menu");
      await menu("append", { rid: a, items: [b] });
      await menu("append", { rid: bar, items: [a] });
      await menu("append", { rid: context, items: [a] });
      return { self: await settle(menu("append", { rid: a, items: [a] })),
               around: await settle(menu("insert", { rid: b, items: [a], position: 0 })) };
    },
    // What a menu shows, at absurd sizes and places; a bar the page let go of.
    odd: async function () {
      var bar = await make("Menu");
      var freed = await make("Menu"), kept = await make("MenuItem", { text: "kept" });
      await menu("append", { rid: freed, items: [kept] });
      await menu("set_as_window_menu", { rid: freed });
      await __PAVO__.core.invoke("plugin:resources|close", { rid: freed });
      return {
        freedEdit: await settle(menu("set_text", { rid: kept, text: "still shown" })),
        freedItems: await settle(menu("items", { rid: freed })),
        text: await settle(make("MenuItem", { text: "<b>".repeat(1 << 20) })),
        accelerator: await settle(make("MenuItem", { accelerator: "Ctrl+".repeat(10000) })),
        far: await settle(menu("popup", { rid: bar, at: { x: 1e308, y: -1e308 } })),
        markup: await settle(make("MenuItem", { text: "<span size='100000'>&amp;</span>" }).then(async function (item) {
          await menu("append", { rid: bar, items: [item] });
          return menu("popup", { rid: bar, at: { x: 20, y: 20 } });
        }))
      };
    }
  };

  async function runCase(name) {
    var outcome = await cases[name]();
    var named = await settle(__PAVO__.app.getName());
    report("case", { name: name, outcome: outcome, appName: named });
  }
  // Edits the shown bar without end, for a signal to arrive in the middle.
  async function floodForever() {
    var bar = await make("Menu"), item = await make("MenuItem", { text: "item" });
    for (var i = 0; i < 10; i++) {
      var sub = await make("Submenu", { text: "menu " + i });
      await menu("append", { rid: sub, items: copies(item, 999) });
      await menu("append", { rid: bar, items: [sub] });
    }
    await menu("set_as_window_menu", { rid: bar });
    report("flooding");
    for (var n = 0; ; n++) {
      await settle(menu("set_text", { rid: item, text: "item " + n }));
      await settle(menu("append", { rid: bar, items: copies(item, 1000) }));
    }
  }

  addEventListener("load", async function () {
    if (START === "cases") {
      for (var name of Object.keys(cases)) { await runCase(name); }
      report("all-done");
    } else {
      floodForever();
    }
  });
</script>"""


def xdotool(env, *args):
    subprocess.run(["xdotool", *args], env=env, capture_output=True, timeout=60)


class PageMenus(ShellTestCase):
    def menu_bar_height(self, window, load):
        _, _, _, client_height = x11.geometry(self.env, window)
        return client_height - load["innerHeight"]

    def open_first_menu(self, window, load):
        """Clicks the first title of the menu bar and waits for its menu to open."""
        x11.click(self.env, window, 15, self.menu_bar_height(window, load) / 2)
        return x11.wait_for_menus(self.env, window)

    def test_a_page_menu_bar_reports_the_items_the_user_picks(self):
        self.server.add_page("/", MENU_BAR_PAGE)
        shell, window = self.launch()
        load = self.wait_for_load()
        set_report = self.server.wait_for_report(kind="menu-set", what="the page's menu bar")
        self.assertIsInstance(set_report["previous"], int, "the shell's own bar comes back as a menu")

        picks = [
            # (keys after the menu opens, the ids the handlers hear)
            (["Down", "Return"], [("run", "run"), ("bar", "run")]),
            (["Down", "Down", "Return"], [("wrap", "wrap"), ("bar", "wrap")]),
            (["Down", "Down", "Down", "Return"], [("star", "star"), ("bar", "star")]),
            (["Down", "Down", "Down", "Down", "Right", "Return"], [("deep", "deep"), ("bar", "deep")]),
        ]
        for keys, expected in picks:
            with self.subTest(keys=keys):
                after = self.server.report_count()
                self.open_first_menu(window, load)
                if "Right" in keys:
                    xdotool(self.env, "key", *keys[:-2])
                    xdotool(self.env, "key", "Right")
                    x11.wait_for_menus(self.env, window, count=2)
                    xdotool(self.env, "key", "Return")
                else:
                    xdotool(self.env, "key", *keys)
                for handler, item in expected:
                    heard = self.server.wait_for_report(
                        lambda r, h=handler, i=item: r.get("handler") == h and r.get("id") == i,
                        kind="activated", after=after, what=f"{handler} to hear {item}")
                    if handler == "wrap":
                        self.assertTrue(heard["checked"], "the click put the check mark on")
                wait_until(lambda: not x11.open_menus(self.env, window), timeout=30, what="the menu to close")

        # The accelerator reaches its item without the menu.
        after = self.server.report_count()
        x11.key(self.env, window, "ctrl+shift+r")
        self.server.wait_for_report(lambda r: r.get("handler") == "run", kind="activated", after=after,
                                    what="the accelerator to run its item")

    def test_the_shells_bar_comes_back_when_the_page_sets_it_again(self):
        self.server.add_page("/", MENU_BAR_PAGE.replace(
            'report("menu-set"', 'await window.restoreShellBar(); report("menu-set"'))
        shell, window = self.launch()
        load = self.wait_for_load()
        restored = self.server.wait_for_report(kind="restored", what="the shell's bar to be set back")
        self.assertEqual(restored["previous"], "Menu")
        self.assertEqual(restored["titles"], 6)
        # The bar is the shell's again: its first menu is the application menu,
        # whose About item opens the About dialog.
        self.open_first_menu(window, load)
        xdotool(self.env, "key", "Down", "Return")
        x11.wait_for_window(self.env, name="^About Pavo$")

    def test_a_context_menu_opens_where_the_page_asks(self):
        self.server.add_page("/", POPUP_PAGE.replace(
            'report("menu-made");', 'report("menu-made"); window.popupAt(120, 90);'))
        shell, window = self.launch()
        load = self.wait_for_load()
        self.server.wait_for_report(kind="popped", what="the context menu")
        popup = x11.wait_for_menus(self.env, window)[0]
        wx, wy, _, _ = x11.geometry(self.env, window)
        px, py, pwidth, pheight = x11.geometry(self.env, popup)
        offset = self.menu_bar_height(window, load)
        self.assertEqual((px, py), (wx + 120, wy + offset + 90), "the menu's corner at the asked place")
        # The first item, clicked where it shows.
        after = self.server.report_count()
        xdotool(self.env, "mousemove", "--sync", str(px + pwidth // 2), str(py + 14), "click", "1")
        heard = self.server.wait_for_report(kind="activated", after=after, what="the item's handler")
        self.assertEqual(heard["id"], "open-link")


class Refusals(ShellTestCase):
    def test_bad_images_tray_calls_and_dropped_resources_reject_with_clear_texts(self):
        self.server.add_page("/", REFUSALS_PAGE)
        self.server.add_page("/next", REFUSALS_PAGE)
        shell, window = self.launch()
        report = self.server.wait_for_report(kind="refusals", what="the refusals")
        self.assertEqual(report["size"], {"ok": {"width": 2, "height": 1}})
        self.assertEqual(report["rgba"], [1, 2, 3, 4, 5, 6, 7, 8])
        self.assertEqual(report["wrongCount"], {"error": "an RGBA image of 2 x 1 needs 8 bytes, not 7"})
        self.assertEqual(report["garbage"], {"error": "the bytes are not a PNG, JPEG or ICO image"})
        self.assertEqual(report["tray"], {"error": "plugin tray not found"})
        self.assertEqual(report["trayIcon"], {"error": "plugin tray not found"})
        rid = report["closedRid"]
        gone = f"resource {rid} does not exist: it was closed, or the page that made it has gone"
        self.assertEqual(report["closed"], {"error": gone})

        # The next page cannot reach what the page before it made, though it
        # makes its own.
        after = self.server.wait_for_report(kind="after-navigation", what="the page after a navigation")
        old = after["oldRid"]
        self.assertEqual(after["old"],
                         {"error": f"resource {old} does not exist: it was closed, or the page that made it has gone"})
        self.assertEqual(after["fresh"], {"ok": {"width": 2, "height": 1}})


def resident_mib(pid):
    return resident_kib(pid) / 1024


def refusal(text):
    return {"error": text}


OK = {"ok": None}


def entries_refusal(entries):
    return refusal(f"the menu ID would show {entries} entries; a menu shows at most 10000, "
                   "a shared submenu counted in each place it appears")


def with_generated_ids(value):
    """The outcome with each id the shell made for an item, and each resource number, written as ID."""
    text = re.sub(r"resource \d+", "resource ID", json.dumps(value))
    return json.loads(re.sub(r"pavo-menu-item-\d+", "ID", text))


class MenuAbuse(ShellTestCase):
    window_manager = True
    # Resident memory the abuse may add to the shell's, in MiB: the largest
    # menu shown as a bar and as a popup takes a few tens.
    memory_margin = 200

    def test_each_abuse_is_refused_and_the_shell_still_answers(self):
        self.server.add_page("/", ABUSE_PAGE.replace("START", '"cases"'))
        shell, _ = self.launch()
        self.wait_for_load("/")
        baseline = resident_mib(shell.process.pid)

        expected = {
            "deep": {"levels": 32, "get": OK,
                     "refused": "the menu ID would hold submenus 33 levels deep; menus nest at most 32 levels"},
            # Refused at the second level, wherever the filling starts; a
            # submenu no menu holds fills on its own.
            "sharing": {"downward": [OK, entries_refusal(1001000), OK, entries_refusal(1001000)],
                        "upward": [OK, entries_refusal(1001000), OK, entries_refusal(1001000)],
                        "get": OK, "popup": OK},
            "flood": {"flood": refusal("the menu ID would hold 100000 items; a menu holds at most 1000"),
                      "shown": True, "popup": OK, "renamed": OK, "entries": entries_refusal(10001)},
            "cycles": {"self": refusal("the submenu a cannot go inside itself"),
                       "around": refusal("the submenu a cannot go inside itself")},
            "odd": {
                "text": refusal(
                    "invalid args `options` for command `new`: `text`: a text of 3145728 bytes is longer than 1024"),
                "accelerator": refusal("invalid args `options` for command `new`: "
                                       "`accelerator`: a text of 50000 bytes is longer than 1024"),
                "far": refusal("invalid args `at` for command `popup`: x and y must lie between -32767 and 32767, "
                               "found 1e+308 and -1e+308"),
                # Shown as the text it is.
                "markup": OK,
                "freedEdit": OK,
                "freedItems": refusal("resource ID does not exist: it was closed, or the page that made it has gone")},
        }
        for name, outcome in expected.items():
            with self.subTest(case=name):
                report = self.server.wait_for_report(lambda r, n=name: r.get("name") == n, kind="case",
                                                     timeout=300, what=f"the {name} abuse to end")
                times = report["outcome"].pop("times", None)
                self.assertEqual(with_generated_ids(report["outcome"]), outcome)
                self.assertEqual(report["appName"], {"ok": "Pavo"}, "app|name answers after the abuse")
                self.assertTrue(shell.running(), shell.stderr)
                print(f"{name}: {resident_mib(shell.process.pid):.0f} MiB resident"
                      + (f"; the largest menu built in ms: {times}" if times else ""))
        self.server.wait_for_report(kind="all-done", timeout=300, what="every abuse to end")
        self.assertLess(resident_mib(shell.process.pid), baseline + self.memory_margin)

        # Everything the page built goes with the window, in order.
        os.kill(shell.process.pid, signal.SIGTERM)
        self.assertEqual(shell.wait_exit(timeout=60), 0)
        self.assertEqual(shell.own_stderr, "")


class EndedInTheMiddleOfMenuAbuse(ShellTestCase):
    window_manager = True

    def test_sigterm_ends_the_shell_in_order_while_a_page_floods_its_menus(self):
        state_file = os.path.join(self.session.config_home, "ai.pavo.desktop", ".window-state.json")
        self.server.add_page("/", ABUSE_PAGE.replace("START", '"flood"'))
        shell, _ = self.launch()
        self.server.wait_for_report(kind="flooding", timeout=120, what="the page to flood its menu bar")

        sent = time.monotonic()
        os.kill(shell.process.pid, signal.SIGTERM)

        self.assertEqual(shell.wait_exit(timeout=60), 0)
        print(f"ended {time.monotonic() - sent:.2f} s after SIGTERM")
        self.assertEqual(shell.own_stderr, "")
        with open(state_file, encoding="utf-8") as handle:
            self.assertIn("main", json.load(handle), "the window state is saved as on a normal close")


if __name__ == "__main__":
    unittest.main()
