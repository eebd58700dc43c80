// Runs the window-state page API script in a fresh JavaScript context with a
// recording bridge, as the page would see it. Usage: node <this> <script>.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import vm from 'node:vm';

const source = readFileSync(process.argv[2], 'utf8');

function page({ withApi = true, withBridge = true } = {}) {
  const calls = [];
  const window = {};
  if (withBridge) {
    window.__PAVO_INTERNALS__ = {
      metadata: { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } },
      invoke(cmd, payload) {
        calls.push({ cmd, payload: JSON.parse(JSON.stringify(payload)) });
        return Promise.reject(`Command ${cmd} not allowed by ACL`);
      },
    };
  }
  if (withApi) window.__PAVO__ = {};
  const context = vm.createContext({ window, Promise, JSON, Object });
  vm.runInContext(source, context);
  return { window, calls };
}

test('defines a frozen, non-reassignable windowState with the flag numbers', () => {
  const { window } = page();
  const ws = window.__PAVO__.windowState;
  assert.deepEqual(
    { SIZE: ws.SIZE, POSITION: ws.POSITION, MAXIMIZED: ws.MAXIMIZED, VISIBLE: ws.VISIBLE,
      DECORATIONS: ws.DECORATIONS, FULLSCREEN: ws.FULLSCREEN, ALL: ws.ALL },
    { SIZE: 1, POSITION: 2, MAXIMIZED: 4, VISIBLE: 8, DECORATIONS: 16, FULLSCREEN: 32, ALL: 63 });
  assert.ok(Object.isFrozen(ws));
  assert.throws(() => { window.__PAVO__.windowState = null; }, TypeError);
  assert.throws(() => Object.defineProperty(window.__PAVO__, 'windowState', { value: 1 }), TypeError);
  assert.throws(() => { ws.SIZE = 2; }, TypeError);
  assert.equal(window.__PAVO__.windowState, ws);
});

test('each function sends its command with its arguments', async () => {
  const { window, calls } = page();
  const ws = window.__PAVO__.windowState;
  const results = [
    ws.saveWindowState(ws.SIZE | ws.POSITION),
    ws.restoreState('settings', ws.MAXIMIZED),
    ws.restoreStateCurrent(ws.ALL),
    ws.filename(),
    ws.saveWindowState(),
  ];
  for (const result of results) {
    await assert.rejects(result, (error) => error.endsWith('not allowed by ACL'));
  }
  assert.deepEqual(calls, [
    { cmd: 'plugin:window-state|save_window_state', payload: { flags: 3 } },
    { cmd: 'plugin:window-state|restore_state', payload: { label: 'settings', flags: 4 } },
    { cmd: 'plugin:window-state|restore_state', payload: { label: 'main', flags: 63 } },
    { cmd: 'plugin:window-state|filename', payload: {} },
    { cmd: 'plugin:window-state|save_window_state', payload: { flags: 63 } },
  ]);
});

test('does nothing without the global page API object', () => {
  const { window } = page({ withApi: false });
  assert.equal(window.__PAVO__, undefined);
});

test('a call without a bridge is rejected, not thrown', async () => {
  const { window } = page({ withBridge: false });
  await assert.rejects(window.__PAVO__.windowState.filename());
});
