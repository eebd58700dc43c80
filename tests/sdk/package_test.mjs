// The built @pavo/desktop package under Node's test runner: detection,
// the error codes, the wrapped members and the in-memory desktop, each
// through the package's public entry points as a team's tests would use them.
// Usage: node --test <this>, with PAVO_SDK_PACKAGE set to the built package
// folder and PAVO_SDK_TOOLS to the folder the SDK checks' npm packages are in.
import assert from "node:assert/strict";
import path from "node:path";
import { createRequire } from "node:module";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

const folder = process.env.PAVO_SDK_PACKAGE;
assert.ok(folder, "PAVO_SDK_PACKAGE names the built package folder");
const load = (entry) => import(pathToFileURL(path.join(folder, "dist", entry)).href);

const hadWindow = "window" in globalThis;
const sdk = await load("index.js");
const { installDesktop } = await load("testing.js");

// Each test gets its own desktop, removed again even when the test fails.
async function withDesktop(body) {
  const desktop = installDesktop();
  try {
    return await body(desktop);
  } finally {
    desktop.uninstall();
  }
}

async function rejection(promise) {
  try {
    await promise;
  } catch (error) {
    return error;
  }
  assert.fail("the call was expected to reject");
}

test("importing the package touches no global", () => {
  assert.equal(hadWindow, false);
  assert.equal("window" in globalThis, false);
  assert.equal(sdk.isDesktop(), false);
});

test("isDesktop answers yes only in the main window of the shell", async () => {
  const cases = [
    ["a server: no window", undefined, false],
    ["a browser tab", { isPavo: undefined, __PAVO__: undefined }, false],
    ["isPavo without the page API", { isPavo: true }, false],
    ["a page API without isPavo (a test that loaded the script)", { __PAVO__: {} }, false],
    ["isPavo that is not exactly true", { isPavo: "true", __PAVO__: {} }, false],
    ["a frame inside the shell", { isPavo: true, __PAVO__: {}, top: {} }, false],
    ["the main window", { isPavo: true, __PAVO__: {} }, true],
  ];
  for (const [name, page, expected] of cases) {
    if (page === undefined) {
      delete globalThis.window;
    } else {
      globalThis.window = page;
      if (!("top" in page)) page.top = page;
    }
    assert.equal(sdk.isDesktop(), expected, name);
    assert.equal(sdk.capabilities().tray, false, name);
    assert.equal(sdk.capabilities().notifications, expected, name);
  }
  delete globalThis.window;

  await withDesktop(() => {
    assert.equal(sdk.isDesktop(), true);
    assert.equal(sdk.desktopApi(), globalThis.window.__PAVO__);
  });
  assert.equal(sdk.isDesktop(), false);
  assert.equal("window" in globalThis, false, "uninstall removes the window it made");
});

test("outside the desktop every call rejects with NOT_DESKTOP instead of throwing", async () => {
  const calls = [
    ["app.getName", () => sdk.app.getName()],
    ["window.getCurrentWindow.innerSize", () => sdk.window.getCurrentWindow().innerSize()],
    ["menu.Menu.new", () => sdk.menu.Menu.new({ items: [] })],
    ["plugin:app|name", () => sdk.invoke("plugin:app|name")],
    ["event.listen", () => sdk.listen("pavo://resize", () => {})],
  ];
  for (const [command, call] of calls) {
    const error = await rejection(call());
    assert.ok(error instanceof sdk.PavoError, command);
    assert.equal(error.code, "NOT_DESKTOP", command);
    assert.equal(error.command, command);
    assert.match(error.message, /needs the Pavo desktop shell/);
  }
});

test("every text the shell rejects with has its code", () => {
  const cases = [
    ["Command plugin:window|set_title not allowed by ACL", undefined, "NOT_ALLOWED", "plugin:window|set_title"],
    ["Not allowed to open url file:///etc/hosts", "plugin:opener|open_url", "NOT_ALLOWED", "plugin:opener|open_url"],
    ["Not allowed to open url https://a.example with firefox", undefined, "NOT_ALLOWED", "x"],
    ["plugin tray not found", "plugin:tray|new", "UNSUPPORTED", "plugin:tray|new"],
    ["activity_name is not supported on this platform", undefined, "UNSUPPORTED", "x"],
    ["Command get_active not found", "plugin:notification|get_active", "UNSUPPORTED", "plugin:notification|get_active"],
    ["Command list_channels not found", "notification.channels", "UNSUPPORTED", "notification.channels"],
    ["Command nonsense not found", "plugin:app|nonsense", "NOT_FOUND", "plugin:app|nonsense"],
    ["command notify missing required key options", "plugin:notification|notify", "INVALID_ARGUMENTS", "plugin:notification|notify"],
    ["invalid args `x` for command `monitor_from_point`: expected a number, found a string", undefined, "INVALID_ARGUMENTS", "x"],
    ["Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.", undefined, "INVALID_ARGUMENTS", "x"],
    ["cannot open https://: it is not a valid URL", undefined, "INVALID_ARGUMENTS", "x"],
    ["no item to reveal: `paths` is empty", undefined, "INVALID_ARGUMENTS", "x"],
    ['invalid accelerator "Ctrl+": no key after the modifiers', undefined, "INVALID_ARGUMENTS", "x"],
    ["an RGBA image of 3 x 2 needs 24 bytes, not 23", undefined, "INVALID_ARGUMENTS", "x"],
    ["the bytes are not a PNG, JPEG or ICO image", undefined, "INVALID_ARGUMENTS", "x"],
    ['unknown directory "attic"; the directories are audio, cache', undefined, "INVALID_ARGUMENTS", "x"],
    ["popup takes a position in CSS pixels ({x, y} or a LogicalPosition), not a PhysicalPosition", undefined, "INVALID_ARGUMENTS", "x"],
    ["resource 7 does not exist: it was closed, or the page that made it has gone", undefined, "RESOURCE_GONE", "x"],
    ["resource 7 is a menu item, not an image", undefined, "INVALID_ARGUMENTS", "x"],
    ["an image of 5000 x 5000 pixels is larger than the limit of 16777216 pixels", undefined, "LIMIT_EXCEEDED", "x"],
    ["the request body is larger than 67108864 bytes", undefined, "LIMIT_EXCEEDED", "x"],
    ["window not found", undefined, "NOT_FOUND", "x"],
    ["Couldn't find window with label: settings", undefined, "NOT_FOUND", "x"],
    ["no audio directory: the desktop defines no audio folder", undefined, "NOT_FOUND", "x"],
    ["missing Origin header", undefined, "BAD_REQUEST", "x"],
    ["content type text/html is not implemented", undefined, "BAD_REQUEST", "x"],
    ["no Pavo shell runs this page: install a fake bridge with __PAVO__.mocks.mockIPC", undefined, "NOT_DESKTOP", "x"],
    ["No such file or directory", undefined, "FAILED", "x"],
    ["", undefined, "FAILED", "x"],
  ];
  for (const [text, command, code, named] of cases) {
    const error = sdk.PavoError.from(text, command ?? "x");
    assert.equal(error.code, code, text);
    assert.equal(error.command, named, text);
    assert.equal(error.message, text);
    assert.equal(error.name, "PavoError");
    assert.ok(error instanceof Error);
  }
  const thrown = new TypeError("a scale factor must be a positive finite number");
  const wrapped = sdk.PavoError.from(thrown, "dpi.toPhysical");
  assert.deepEqual([wrapped.code, wrapped.message, wrapped.cause], ["FAILED", thrown.message, thrown]);
  assert.equal(sdk.PavoError.from(wrapped, "other"), wrapped);
  assert.ok(sdk.isPavoError(wrapped, "FAILED"));
  assert.ok(!sdk.isPavoError(wrapped, "NOT_FOUND"));
  assert.ok(!sdk.isPavoError("FAILED"));
});

test("the in-memory desktop offers all fifteen members and answers as the shell does", async () => {
  await withDesktop(async (desktop) => {
    const members = ["app", "core", "dpi", "event", "image", "menu", "mocks", "path", "tray", "webview",
      "webviewWindow", "window", "notification", "opener", "windowState"];
    assert.deepEqual(Object.keys(globalThis.window.__PAVO__).sort(), [...members].sort());
    for (const name of members) {
      assert.ok(Object.keys(sdk[name]).length > 0, `the package's ${name} reaches the page API's`);
    }

    assert.equal(await sdk.app.getName(), "Pavo");
    const size = await sdk.window.getCurrentWindow().innerSize();
    assert.deepEqual([size.type, size.width, size.height], ["Physical", 1280, 836]);
    assert.equal(await sdk.path.join("/a//b", "../c/", "é.txt"), "/a/c/é.txt");
    assert.equal(await sdk.path.resolveDirectory("appConfig", "s.json"), "/home/pavo/.config/ai.pavo.desktop/s.json");
    const [main] = await sdk.window.getAllWindows();
    assert.ok(main instanceof sdk.window.Window);
    assert.equal(main.label, "main");

    // The refusals this shell gives, each with its code.
    const refused = [
      [() => main.setTitle("Draft"), "NOT_ALLOWED", "plugin:window|set_title"],
      [() => sdk.tray.TrayIcon.new({}), "UNSUPPORTED", "tray.TrayIcon.new"],
      [() => sdk.notification.active(), "UNSUPPORTED", "notification.active"],
      [() => sdk.notification.channels(), "UNSUPPORTED", "notification.channels"],
      [() => sdk.opener.openPath("/tmp"), "NOT_ALLOWED", "plugin:opener|open_path"],
      [() => sdk.windowState.saveWindowState(), "NOT_ALLOWED", "plugin:window-state|save_window_state"],
      [() => main.activityName(), "UNSUPPORTED", "window.Window.activityName"],
      [() => sdk.invoke("plugin:event|emit", { event: "a b" }), "INVALID_ARGUMENTS", "plugin:event|emit"],
    ];
    for (const [call, code, command] of refused) {
      const error = await rejection(call());
      assert.ok(error instanceof sdk.PavoError, command);
      assert.deepEqual([error.code, error.command], [code, command], error.message);
    }
    // The page API itself still rejects with the shell's bare text.
    await assert.rejects(globalThis.window.__PAVO__.tray.TrayIcon.new({}), (e) => e === "plugin tray not found");
  });
});

test("answers, refusals and the record of calls are the test's to set", async () => {
  await withDesktop(async (desktop) => {
    desktop.clearCalls();
    desktop.answer("plugin:window|inner_size", { width: 800, height: 600 });
    desktop.answer("plugin:app|version", (payload, call) => `${call.cmd} ${JSON.stringify(payload)}`);
    desktop.refuse("plugin:app|name");
    desktop.refuse("plugin:path|home_dir_missing", "no home directory: the desktop defines no home folder");

    assert.equal((await sdk.window.getCurrentWindow().innerSize()).width, 800);
    assert.equal(await sdk.app.getVersion(), "plugin:app|version {}");
    const refused = await rejection(sdk.app.getName());
    assert.deepEqual([refused.code, refused.message], ["NOT_ALLOWED", "Command plugin:app|name not allowed by ACL"]);
    const thrown = await rejection(sdk.invoke("plugin:path|home_dir_missing"));
    assert.equal(thrown.code, "NOT_FOUND");

    assert.deepEqual(desktop.calls.map((call) => call.cmd), ["plugin:window|inner_size", "plugin:app|version",
      "plugin:app|name", "plugin:path|home_dir_missing"]);
    desktop.reset();
    assert.equal(await sdk.app.getName(), "Pavo");
    assert.equal(desktop.callsOf("plugin:app|name").length, 2);

    // A notification is a plain call that returns at once, and still reaches
    // the service; the options handed over are the caller's own, frozen.
    const options = { title: "Hi", body: "there" };
    assert.equal(sdk.notification.sendNotification(options), undefined);
    assert.deepEqual(desktop.callsOf("plugin:notification|notify").at(-1).payload, { options: { title: "Hi", body: "there" } });
    assert.ok(Object.isFrozen(options));
  });
});

test("window events reach typed listeners until they unlisten", async () => {
  await withDesktop(async (desktop) => {
    const heard = [];
    const unlisten = await sdk.listen("pavo://resize", (e) => heard.push(["listen", e.payload.width, e.payload.height]));
    await sdk.once("pavo://resize", (e) => heard.push(["once", e.payload.width]));
    await sdk.listen("pavo://focus", (e) => heard.push(["focus", e.payload]));

    assert.equal(desktop.emit("pavo://resize", { width: 1000, height: 675 }), 2);
    assert.equal(desktop.emit("pavo://resize", { width: 1600, height: 1156 }), 1, "once ran once");
    desktop.emit("pavo://focus", null);
    await unlisten();
    assert.equal(desktop.emit("pavo://resize", { width: 1, height: 1 }), 0);
    assert.deepEqual(heard, [["listen", 1000, 675], ["once", 1000], ["listen", 1600, 1156], ["focus", null]]);
    assert.equal(desktop.listenerCount("pavo://resize"), 0);

    // A page's own events reach its own listeners, by the targets' rules.
    const own = [];
    for (const target of [undefined, "main", { kind: "Window", label: "main" }, { kind: "Webview", label: "other" }]) {
      await sdk.listen("document-saved", (e) => own.push([target, e.payload]), target === undefined ? undefined : { target });
    }
    await sdk.emit("document-saved", 1);
    await sdk.emitTo({ kind: "WebviewWindow", label: "main" }, "document-saved", 2);
    await sdk.emitTo("other", "document-saved", 3);
    await new Promise((resolve) => setImmediate(resolve));
    assert.deepEqual(own.map(([target, payload]) => `${JSON.stringify(target)}:${payload}`).sort(), [
      'undefined:1', 'undefined:2', 'undefined:3', '"main":1', '"main":2',
      '{"kind":"Window","label":"main"}:1', '{"kind":"Window","label":"main"}:2',
      '{"kind":"Webview","label":"other"}:1', '{"kind":"Webview","label":"other"}:3',
    ].sort());

    const bad = await rejection(sdk.listen("saved.v2", () => {}));
    assert.equal(bad.code, "INVALID_ARGUMENTS");
    assert.throws(() => desktop.emit("a b"), TypeError);
  });
});

test("objects the page API makes go back to it unwrapped", async () => {
  await withDesktop(async (desktop) => {
    const { Menu, MenuItem, PredefinedMenuItem } = sdk.menu;
    const save = await MenuItem.new({ id: "save", text: "Save" });
    const separator = await PredefinedMenuItem.new({ item: "Separator", id: "sep" });
    const menu = await Menu.new({ items: [save, separator, { text: "Plain" }] });
    assert.ok(menu instanceof Menu);
    assert.equal(save.id, "save");
    assert.equal(separator.id, "sep");
    const appended = desktop.callsOf("plugin:menu|append").at(-1).payload;
    assert.equal(appended.rid, menu.rid);
    assert.deepEqual(appended.items.slice(0, 2), [[save.rid, "MenuItem"], [separator.rid, "Predefined"]]);

    const physical = new sdk.dpi.PhysicalPosition(10, 20);
    const error = await rejection(menu.popup(physical));
    assert.equal(error.code, "INVALID_ARGUMENTS");
    await menu.popup(new sdk.dpi.LogicalPosition(10, 20));
    assert.deepEqual(desktop.callsOf("plugin:menu|popup").at(-1).payload.at, { x: 10, y: 20 });

    // A synchronous refusal of the page API stays synchronous.
    assert.throws(() => new sdk.dpi.LogicalSize(1, 1).toPhysical(0), TypeError);
    const image = await sdk.image.Image.new(new Uint8Array(8), 2, 1);
    assert.deepEqual(await image.size(), { width: 2, height: 1 });
    await image.close();
  });
});

test("in jsdom the desktop goes on the DOM window, and a frame of it is no desktop", async () => {
  const tools = process.env.PAVO_SDK_TOOLS;
  assert.ok(tools, "PAVO_SDK_TOOLS names the folder jsdom is installed in");
  const { JSDOM } = createRequire(path.join(tools, "package.json"))("jsdom");
  const dom = new JSDOM("<!doctype html><iframe></iframe>", { url: "http://localhost:3000/" });
  globalThis.window = dom.window;
  try {
    await withDesktop(async (desktop) => {
      assert.equal(sdk.isDesktop(), true);
      assert.equal(dom.window.isPavo, true);
      assert.equal(await sdk.app.getName(), "Pavo");
      // The page's Notification is the shell's, and goes through the bridge.
      new dom.window.Notification("Hello", { body: "from jsdom" });
      assert.deepEqual(desktop.callsOf("plugin:notification|notify").at(-1).payload,
        { options: { title: "Hello", body: "from jsdom" } });
      const heard = [];
      await sdk.listen("pavo://theme-changed", (e) => heard.push(e.payload));
      desktop.emit("pavo://theme-changed", "dark");
      assert.deepEqual(heard, ["dark"]);

      // Even a frame that somehow had the globals is not the main window.
      const frame = dom.window.document.querySelector("iframe").contentWindow;
      Object.assign(frame, { isPavo: true, __PAVO__: dom.window.__PAVO__ });
      globalThis.window = frame;
      assert.equal(sdk.isDesktop(), false);
      globalThis.window = dom.window;
    });
    assert.equal(sdk.isDesktop(), false);
    assert.equal("__PAVO__" in dom.window, false, "uninstall takes the globals off the DOM window");
    assert.equal(globalThis.window, dom.window, "and leaves the window the test made");
  } finally {
    delete globalThis.window;
    dom.window.close();
  }
});
