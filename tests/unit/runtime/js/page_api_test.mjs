// Runs the assembled page API script in a fresh JavaScript context: inside the
// shell, over a recording bridge that answers as the native side would; and in
// a page without the shell, where only the mocks answer.
// Usage: node <this> <assembled page API script>.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import vm from 'node:vm';

const source = readFileSync(process.argv[2], 'utf8');

// Every command of the window and web view services, as the permission
// catalogue names them.
const WINDOW_COMMANDS = `activity_name available_monitors center close create current_monitor cursor_position destroy
  get_all_windows hide inner_position inner_size internal_toggle_maximize is_always_on_top is_closable is_decorated
  is_enabled is_focused is_fullscreen is_maximizable is_maximized is_minimizable is_minimized is_resizable is_visible
  maximize minimize monitor_from_point outer_position outer_size primary_monitor request_user_attention scale_factor
  scene_identifier set_always_on_bottom set_always_on_top set_background_color set_badge_count set_badge_label
  set_closable set_content_protected set_cursor_grab set_cursor_icon set_cursor_position set_cursor_visible
  set_decorations set_effects set_enabled set_focus set_focusable set_fullscreen set_icon set_ignore_cursor_events
  set_max_size set_maximizable set_min_size set_minimizable set_overlay_icon set_position set_progress_bar
  set_resizable set_shadow set_simple_fullscreen set_size set_size_constraints set_skip_taskbar set_theme set_title
  set_title_bar_style set_visible_on_all_workspaces show start_dragging start_resize_dragging theme title
  toggle_maximize unmaximize unminimize`.split(/\s+/);
const WEBVIEW_COMMANDS = `clear_all_browsing_data create_webview create_webview_window get_all_webviews
  internal_toggle_devtools print reparent set_webview_auto_resize set_webview_background_color set_webview_focus
  set_webview_position set_webview_size set_webview_zoom webview_close webview_hide webview_position webview_show
  webview_size`.split(/\s+/);

const size = { width: 1280, height: 836 };
const monitor = { name: 'screen', size: { width: 1920, height: 1080 }, position: { x: 0, y: 0 },
  workArea: { position: { x: 0, y: 0 }, size: { width: 1920, height: 1050 } }, scaleFactor: 1 };
// What the native side answers, by command; anything else answers null.
const answers = {
  'plugin:window|inner_size': size,
  'plugin:window|outer_size': size,
  'plugin:window|inner_position': { x: 10, y: 20 },
  'plugin:window|outer_position': { x: 10, y: 20 },
  'plugin:window|cursor_position': { x: 10, y: 20 },
  'plugin:window|current_monitor': monitor,
  'plugin:window|primary_monitor': null,
  'plugin:window|monitor_from_point': monitor,
  'plugin:window|available_monitors': [monitor],
  'plugin:window|get_all_windows': ['main', 'other'],
  'plugin:webview|webview_position': { x: 0, y: 24 },
  'plugin:webview|webview_size': size,
  'plugin:webview|get_all_webviews': [{ label: 'main', windowLabel: 'main' }],
  'plugin:menu|new': [7, 'made'],
  'plugin:menu|items': [[8, 'wrap', 'Check'], [9, 'more', 'Submenu']],
};

// A page in the shell: the bridge's global records each call.
function shellPage() {
  const calls = [];
  const bridge = Object.freeze({
    invoke(cmd, payload = {}) {
      calls.push({ cmd, payload: JSON.parse(JSON.stringify(payload)) });
      return Promise.resolve(cmd in answers ? answers[cmd] : null);
    },
    transformCallback: () => 1,
    unregisterCallback() {},
    convertFileSrc: (path, protocol = 'asset') => `${protocol}://localhost/${encodeURIComponent(path)}`,
    metadata: { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } },
  });
  const context = vm.createContext({ __PAVO_INTERNALS__: bridge, isPavo: true });
  vm.runInContext('var window = globalThis;', context);
  vm.runInContext(source, context);
  return { calls, run: (code) => vm.runInContext(code, context), api: vm.runInContext('window.__PAVO__', context) };
}

// A plain browser's page: no bridge at all.
function plainPage() {
  const context = vm.createContext({});
  vm.runInContext('var window = globalThis;', context);
  vm.runInContext(source, context);
  return { run: (code) => vm.runInContext(code, context), api: vm.runInContext('window.__PAVO__', context) };
}

const plain = (value) => JSON.parse(JSON.stringify(value));
const methodsOf = (prototype) => Object.getOwnPropertyNames(prototype).filter((name) => name !== 'constructor');

test('the twelve members, listed in order, none of them replaceable', () => {
  const { run, api } = shellPage();
  assert.deepEqual(Object.keys(api), ['app', 'core', 'dpi', 'event', 'image', 'menu', 'mocks', 'path', 'tray',
    'webview', 'webviewWindow', 'window']);
  for (const name of Object.keys(api)) {
    assert.throws(() => run(`"use strict"; window.__PAVO__.${name} = {};`), /read only/, name);
    assert.ok(Object.isFrozen(api[name]), name);
  }
  assert.equal(run('Object.keys(window).includes("__PAVO__")'), false);
  // The script run again in the same document changes nothing.
  const before = api.window;
  run(source);
  assert.equal(run('window.__PAVO__.window'), before);
});

test('a Window has a method for each window command, and each sends its label', async () => {
  const { api, calls } = shellPage();
  const window = api.window.getCurrentWindow();
  assert.equal(window.label, 'main');
  const methods = methodsOf(api.window.Window.prototype);
  for (const name of methods) {
    await window[name](name === 'monitorFromPoint' ? 5 : 'value', 7);
  }
  await api.window.Window.create('second', { title: 'Second' });
  await api.window.getAllWindows();

  const sent = calls.map((call) => call.cmd.replace('plugin:window|', ''));
  assert.deepEqual([...new Set(sent)].sort(), [...WINDOW_COMMANDS].sort(), 'every command, and only those');
  assert.equal(sent.length, new Set(sent).size, 'one method per command');
  const payload = (cmd) => calls.find((call) => call.cmd === `plugin:window|${cmd}`).payload;
  assert.deepEqual(payload('title'), { label: 'main' });
  assert.deepEqual(payload('set_title'), { label: 'main', value: 'value' });
  assert.deepEqual(payload('monitor_from_point'), { label: 'main', x: 5, y: 7 });
  assert.deepEqual(payload('create'), { options: { title: 'Second', label: 'second' } });
  assert.deepEqual(payload('get_all_windows'), {});
});

test('window answers come back as the dpi classes and monitors', async () => {
  const { api } = shellPage();
  const window = new api.window.Window('other');
  const inner = await window.innerSize();
  assert.ok(inner instanceof api.dpi.PhysicalSize);
  assert.deepEqual(plain(inner), { type: 'Physical', width: 1280, height: 836 });
  assert.ok((await window.outerPosition()) instanceof api.dpi.PhysicalPosition);
  const current = await api.window.currentMonitor();
  assert.ok(current.size instanceof api.dpi.PhysicalSize);
  assert.ok(current.workArea.position instanceof api.dpi.PhysicalPosition);
  assert.deepEqual(plain(current.workArea.size), { type: 'Physical', width: 1920, height: 1050 });
  assert.equal(await api.window.primaryMonitor(), null);
  assert.equal((await api.window.availableMonitors()).length, 1);
  assert.deepEqual(plain((await api.window.getAllWindows()).map((w) => w.label)), ['main', 'other']);
  assert.throws(() => new api.window.Window(3), /label is a string/);
});

test('web views and web view windows cover the web view commands', async () => {
  const { api, calls } = shellPage();
  const view = api.webview.getCurrentWebview();
  assert.deepEqual([view.label, view.windowLabel], ['main', 'main']);
  for (const name of methodsOf(api.webview.Webview.prototype)) {
    await view[name]('value');
  }
  await api.webview.Webview.create('side', {});
  await api.webviewWindow.WebviewWindow.create('third', {});
  await api.webview.getAllWebviews();
  const sent = calls.map((call) => call.cmd.replace('plugin:webview|', ''));
  assert.deepEqual([...new Set(sent)].sort(), [...WEBVIEW_COMMANDS].sort());
  assert.equal(sent.length, new Set(sent).size);

  // A web view window is a window, with the web view's own methods besides.
  const both = api.webviewWindow.getCurrentWebviewWindow();
  assert.ok(both instanceof api.window.Window);
  calls.length = 0;
  assert.deepEqual(plain(await both.size()), { type: 'Physical', width: 1280, height: 836 });
  await both.setSize('big');
  await both.internalToggleDevtools();
  assert.deepEqual(calls.map((call) => call.cmd), ['plugin:webview|webview_size', 'plugin:window|set_size',
    'plugin:webview|internal_toggle_devtools']);
  assert.deepEqual(plain((await api.webviewWindow.getAllWebviewWindows()).map((w) => w.label)), ['main', 'other']);
});

test('path: the functions send their arguments by name, one function per folder', async () => {
  const { api, calls } = shellPage();
  assert.equal(api.path.sep, '/');
  assert.equal(api.path.delimiter, ':');
  await api.path.resolve('a', '../b');
  await api.path.join();
  await api.path.basename('/a/b.txt');
  await api.path.basename('/a/b.txt', '.txt');
  await api.path.resolveDirectory(api.path.BaseDirectory.AppConfig, 'x.json');
  await api.path.resolveResource('icons/a.png');
  await api.path.isAbsolute('/');
  assert.deepEqual(calls.map((call) => [call.cmd, call.payload]), [
    ['plugin:path|resolve', { paths: ['a', '../b'] }],
    ['plugin:path|join', { paths: [] }],
    ['plugin:path|basename', { path: '/a/b.txt' }],
    ['plugin:path|basename', { path: '/a/b.txt', ext: '.txt' }],
    ['plugin:path|resolve_directory', { directory: 'appConfig', path: 'x.json' }],
    ['plugin:path|resolve_directory', { directory: 'resource', path: 'icons/a.png' }],
    ['plugin:path|is_absolute', { path: '/' }],
  ]);

  calls.length = 0;
  const folders = Object.values(api.path.BaseDirectory);
  assert.equal(folders.length, 23);
  for (const folder of folders) {
    await api.path[`${folder}Dir`]();
  }
  assert.deepEqual(calls.map((call) => call.payload.directory), folders);
  assert.ok(calls.every((call) => call.cmd === 'plugin:path|resolve_directory' && !('path' in call.payload)));
});

test('menus: items made from options first, then sent as [rid, kind]; answers become the classes', async () => {
  const { calls, api } = shellPage();
  const { Menu, MenuItem, CheckMenuItem, Submenu } = api.menu;
  const save = await MenuItem.new({ id: 'save', text: 'Save', accelerator: 'CmdOrCtrl+S', action: () => {} });
  const bar = await Menu.new({ items: [save, { item: 'Separator' }] });
  await bar.popup({ x: 1, y: 2, extra: true });
  // Physical pixels are not the page's: refused before anything is sent.
  await assert.rejects(bar.popup(new api.dpi.PhysicalPosition(1, 2)), (e) => typeof e === 'string' && /not a PhysicalPosition$/.test(e));
  await bar.setAsWindowMenu({ label: 'main' });
  const items = await bar.items();
  assert.deepEqual(plain(calls), [
    { cmd: 'plugin:menu|new',
      payload: { kind: 'MenuItem', options: { id: 'save', text: 'Save', accelerator: 'CmdOrCtrl+S' },
        handler: '__CHANNEL__:1' } },
    { cmd: 'plugin:menu|new', payload: { kind: 'Menu', options: {}, handler: '__CHANNEL__:1' } },
    { cmd: 'plugin:menu|new', payload: { kind: 'Predefined', options: { item: 'Separator' }, handler: '__CHANNEL__:1' } },
    { cmd: 'plugin:menu|append', payload: { rid: 7, items: [[7, 'MenuItem'], [7, 'Predefined']] } },
    { cmd: 'plugin:menu|popup', payload: { rid: 7, kind: 'Menu', window: null, at: { x: 1, y: 2 } } },
    { cmd: 'plugin:menu|set_as_window_menu', payload: { rid: 7, window: 'main' } },
    { cmd: 'plugin:menu|items', payload: { rid: 7 } },
  ]);
  assert.equal(save.id, 'made');
  assert.ok(items[0] instanceof CheckMenuItem && items[0].rid === 8 && items[0].id === 'wrap');
  assert.ok(items[1] instanceof Submenu);
  assert.ok(items[0] instanceof api.core.Resource);
});

test('images and tray icons send rids and bytes, and a closed resource is closed by rid', async () => {
  const { calls, api } = shellPage();
  const image = new api.image.Image(3);
  assert.equal(api.image.transformImage(image), 3);
  assert.deepEqual(plain(api.image.transformImage(new Uint8Array([137, 80]).buffer)), [137, 80]);
  assert.equal(api.image.transformImage(null), null);
  await new api.tray.TrayIcon(4, 'tray').setIcon(image);
  await image.close();
  assert.deepEqual(plain(calls), [
    { cmd: 'plugin:tray|set_icon', payload: { rid: 4, icon: 3 } },
    { cmd: 'plugin:resources|close', payload: { rid: 3 } },
  ]);
});

test('dpi: conversions by a scale factor, whole physical pixels, clear errors', () => {
  const { api } = shellPage();
  const { LogicalSize, PhysicalSize, LogicalPosition, PhysicalPosition } = api.dpi;
  assert.deepEqual(plain(new LogicalSize(100.4, 50).toPhysical(1.5)), { type: 'Physical', width: 151, height: 75 });
  assert.deepEqual(plain(new PhysicalSize(300, 150).toLogical(2)), { type: 'Logical', width: 150, height: 75 });
  assert.deepEqual(plain(new LogicalPosition(-10.25, 3).toPhysical(2)), { type: 'Physical', x: -20, y: 6 });
  assert.deepEqual(plain(new PhysicalPosition(7, 9).toLogical(2)), { type: 'Logical', x: 3.5, y: 4.5 });
  assert.ok(new PhysicalSize(3, 4).toLogical(1).toPhysical(1) instanceof PhysicalSize);
  for (const scale of [0, -1, NaN, Infinity, '2', undefined]) {
    assert.throws(() => new LogicalSize(1, 1).toPhysical(scale), /scale factor/, String(scale));
    assert.throws(() => new PhysicalPosition(1, 1).toLogical(scale), /scale factor/, String(scale));
  }
  assert.throws(() => new LogicalSize('1', 2), /width is a finite number/);
  assert.throws(() => new PhysicalPosition(1, NaN), /y is a finite number/);
});

test('inside the shell the mocks refuse, and the bridge stays', async () => {
  const { api, calls } = shellPage();
  for (const name of ['mockIPC', 'mockWindows', 'clearMocks']) {
    assert.throws(() => api.mocks[name](() => 1), /only outside the Pavo shell/, name);
  }
  await api.app.getName();
  assert.deepEqual(calls.map((call) => call.cmd), ['plugin:app|name']);
});

test('without the shell, calls reject until mockIPC answers them; mockWindows names the windows', async () => {
  const { api } = plainPage();
  assert.equal(api.core.isPavo(), false);
  await assert.rejects(api.app.getName(), /no Pavo shell runs this page/);

  const seen = [];
  api.mocks.mockIPC((cmd, payload) => {
    seen.push([cmd, plain(payload)]);
    if (cmd === 'plugin:window|set_title') throw 'Command plugin:window|set_title not allowed by ACL';
    return cmd === 'plugin:window|inner_size' ? Promise.resolve({ width: 4, height: 2 }) : 'answered';
  });
  assert.equal(await api.app.getName(), 'answered');
  assert.deepEqual(plain(await api.window.getCurrentWindow().innerSize()), { type: 'Physical', width: 4, height: 2 });
  await assert.rejects(api.window.getCurrentWindow().setTitle('x'), /not allowed by ACL/);
  assert.deepEqual(seen[0], ['plugin:app|name', {}]);
  // Events too: no registry without the shell, yet listen and its unlisten reach the mock.
  const unlisten = await api.event.listen('saved', () => {}, { target: 'main' });
  await unlisten();
  assert.deepEqual(seen.slice(-2).map(([cmd, payload]) => [cmd, payload.event, payload.target]), [
    ['plugin:event|listen', 'saved', { kind: 'AnyLabel', label: 'main' }],
    ['plugin:event|unlisten', 'saved', undefined],
  ]);

  api.mocks.mockWindows('editor', 'preview');
  assert.equal(api.window.getCurrentWindow().label, 'editor');
  assert.equal(api.webview.getCurrentWebview().label, 'editor');
  assert.deepEqual(plain((await api.window.getAllWindows()).map((w) => w.label)), ['editor', 'preview']);
  assert.deepEqual(plain(await api.webview.getAllWebviews()).map((v) => [v.label, v.windowLabel]),
    [['editor', 'editor'], ['preview', 'preview']]);
  assert.throws(() => api.mocks.mockWindows('a', 2), /window labels/);
  assert.throws(() => api.mocks.mockIPC('not a function'), /takes a function/);

  api.mocks.clearMocks();
  assert.equal(api.window.getCurrentWindow().label, 'main');
  await assert.rejects(api.app.getName(), /no Pavo shell runs this page/);
});
