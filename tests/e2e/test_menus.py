"""Menus, images and resources a page builds, in the real window: the page's
menu bar and context menus are real GTK menus that xdotool opens and drives,
and the page's handlers hear the items the user picks."""

import subprocess
import unittest

from harness import ShellTestCase, wait_until, x11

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


if __name__ == "__main__":
    unittest.main()
