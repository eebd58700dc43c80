// Runs the notification service's page scripts (the `notification` member of
// the global page API, then the `Notification` shim, in injection order) in a
// fresh JavaScript context with a recording bridge below them.
// Usage: node <this> <folder of notification_api.js and notification_shim.js>.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import vm from 'node:vm';

const folder = process.argv[2];
const apiSource = readFileSync(join(folder, 'notification_api.js'), 'utf8');
const shimSource = readFileSync(join(folder, 'notification_shim.js'), 'utf8');

// What the native side answers when the permission table admits the page.
const granted = {
  notify: () => null,
  request_permission: () => 'granted',
  is_permission_granted: () => true,
};

// A page: its global, the calls it sent, and an `answer(command)` that returns
// the result or throws the error text.
function page({ answer = (command) => { if (command in granted) return granted[command](); throw `Command ${command} not found`; } } = {}) {
  const calls = [];
  class Channel {
    constructor(onmessage) { this.onmessage = onmessage; }
    toJSON() { return '__CHANNEL__:7'; }
  }
  const window = {
    Notification: function WebKitNotification() {},
    __PAVO_INTERNALS__: {
      invoke(cmd, payload = {}) {
        calls.push({ cmd, payload: JSON.parse(JSON.stringify(payload)), raw: payload });
        const command = cmd.slice(cmd.indexOf('|') + 1);
        try {
          return Promise.resolve(answer(command, cmd));
        } catch (error) {
          return Promise.reject(error);
        }
      },
    },
    __PAVO__: { core: { Channel } },
  };
  const context = vm.createContext({ window, Promise, JSON, Object, Error, TypeError });
  vm.runInContext(apiSource, context);
  vm.runInContext(shimSource, context);
  return { window, calls, run: (code) => vm.runInContext(code, context) };
}

const settle = () => new Promise((resolve) => setImmediate(resolve));
const sent = (calls, cmd) => calls.filter((c) => c.cmd === cmd).map((c) => c.payload);

test('the constructor sends the options with the title assigned, then freezes them', async () => {
  const { window, calls, run } = page();
  run('window.first = new window.Notification("Hi")');
  run('window.options = { body: "there", sound: "NSUserNotificationDefaultSoundName", title: "ignored" }');
  run('window.second = new window.Notification("Wins", window.options)');
  run('window.third = window.Notification("Without new", { body: 1 })');
  assert.deepEqual(sent(calls, 'plugin:notification|notify'), [
    { options: { title: 'Hi' } },
    { options: { body: 'there', sound: 'NSUserNotificationDefaultSoundName', title: 'Wins' } },
    { options: { body: 1, title: 'Without new' } },
  ]);
  const passed = calls.filter((c) => c.cmd === 'plugin:notification|notify').map((c) => c.raw.options);
  assert.equal(passed[1], window.options, 'the very object the page passed');
  assert.equal(Object.isFrozen(window.options), true);
  assert.equal(window.options.title, 'Wins');
  for (const made of [window.first, window.second, window.third]) {
    assert.ok(made instanceof window.Notification);
    assert.deepEqual(Object.keys(made), []);
  }
  // An undefined title is assigned too, as the page asked.
  run('new window.Notification(undefined, { body: "b" })');
  assert.equal(Object.hasOwn(calls.at(-1).raw.options, 'title'), true);
  await settle();
});

test('options that are not an object are refused before anything is sent', () => {
  const { calls, run } = page();
  const before = calls.length;
  assert.throws(() => run('new window.Notification("Hi", "body text")'), (e) => e.name === 'TypeError');
  assert.throws(() => run('new window.Notification("Hi", 3)'), (e) => e.name === 'TypeError');
  assert.equal(calls.length, before);
  // A frozen options object cannot take the title: the page learns it at once.
  assert.throws(() => run('new window.Notification("Hi", Object.freeze({}))'), (e) => e.name === 'TypeError');
  assert.equal(calls.length, before);
});

test('permission reads "default" until the initial check answers, and the page cannot set it', async () => {
  const { window, calls, run } = page();
  assert.equal(window.Notification.permission, 'default');
  assert.deepEqual(calls.map((c) => c.cmd), ['plugin:notification|is_permission_granted']);
  await settle();
  assert.equal(window.Notification.permission, 'granted');

  const descriptor = Object.getOwnPropertyDescriptor(window.Notification, 'permission');
  assert.equal(descriptor.enumerable, true);
  assert.equal(typeof descriptor.get, 'function');
  for (const code of ['window.Notification.permission = "denied"', '"use strict"; window.Notification.permission = "denied"']) {
    assert.throws(() => run(code), (e) => e.name === 'Error' && e.message === 'Readonly property', code);
  }
  assert.equal(window.Notification.permission, 'granted');
});

test('the initial check and requestPermission map the service\'s answers', async () => {
  const cases = [
    { check: true, request: 'granted', after: 'granted' },
    { check: false, request: 'denied', after: 'denied' },
    { check: null, request: 'prompt', after: 'default' },
    { check: null, request: 'prompt-with-rationale', after: 'default' },
  ];
  for (const c of cases) {
    const answers = { is_permission_granted: () => c.check, request_permission: () => c.request };
    const { window } = page({ answer: (command) => answers[command]() });
    await settle();
    const checked = c.check === null ? 'default' : c.check ? 'granted' : 'denied';
    assert.equal(window.Notification.permission, checked, `check ${c.check}`);
    assert.equal(await window.Notification.requestPermission(), c.request, 'resolves with the answer as received');
    assert.equal(window.Notification.permission, c.after, `after ${c.request}`);
  }
});

test('on a page the permission table refuses, nothing throws, permission stays "default" and the refusals go unhandled', () => {
  // In a process of its own: the test runner counts an unhandled rejection as a
  // failure, and here it is what should happen (the page's console shows it).
  const child = `
    const vm = require('node:vm');
    const unhandled = [];
    process.on('unhandledRejection', (reason) => unhandled.push(reason));
    const window = { __PAVO_INTERNALS__: { invoke: (cmd) => Promise.reject('Command ' + cmd + ' not allowed by ACL') } };
    const context = vm.createContext({ window, Promise, Object, Error, TypeError });
    vm.runInContext(${JSON.stringify(shimSource)}, context);
    let threw = null;
    try { vm.runInContext('new window.Notification("Hi")', context); } catch (e) { threw = String(e); }
    setTimeout(() => console.log(JSON.stringify({ threw, permission: window.Notification.permission, unhandled: unhandled.sort() })), 50);
  `;
  const result = spawnSync(process.execPath, ['-e', child], { encoding: 'utf8' });
  assert.equal(result.status, 0, result.stderr);
  assert.deepEqual(JSON.parse(result.stdout), {
    threw: null,
    permission: 'default',
    unhandled: [
      'Command plugin:notification|is_permission_granted not allowed by ACL',
      'Command plugin:notification|notify not allowed by ACL',
    ],
  });
});

test('the notification member is read-only and sends every command the page API lists', async () => {
  const { window, calls, run } = page();
  const n = window.__PAVO__.notification;
  assert.ok(Object.isFrozen(n));
  const typeError = (e) => e.name === 'TypeError';
  assert.throws(() => run('"use strict"; window.__PAVO__.notification = {}'), typeError);
  assert.throws(() => run('Object.defineProperty(window.__PAVO__, "notification", { value: 1 })'), typeError);
  assert.equal(Object.getOwnPropertyDescriptor(window.__PAVO__, 'notification').enumerable, true);
  await settle();
  calls.length = 0;

  const rejected = [
    [() => n.registerActionTypes([{ id: 'a' }]), 'register_action_types', { types: [{ id: 'a' }] }],
    [() => n.pending(), 'get_pending', {}],
    [() => n.cancel([1, 2]), 'cancel', { notifications: [1, 2] }],
    [() => n.cancelAll(), 'cancel', {}],
    [() => n.active(), 'get_active', {}],
    [() => n.removeActive([{ id: 1 }]), 'remove_active', { notifications: [{ id: 1 }] }],
    [() => n.removeAllActive(), 'remove_active', {}],
    [() => n.createChannel({ id: 'c', name: 'Chat' }), 'create_channel', { id: 'c', name: 'Chat' }],
    [() => n.removeChannel('c'), 'delete_channel', { id: 'c' }],
    [() => n.channels(), 'list_channels', {}],
    [() => n.onNotificationReceived(() => {}), 'register_listener', { event: 'notification', handler: '__CHANNEL__:7' }],
    [() => n.onAction(() => {}), 'register_listener', { event: 'actionPerformed', handler: '__CHANNEL__:7' }],
  ];
  for (const [call, command, payload] of rejected) {
    await assert.rejects(call(), (error) => error === `Command ${command} not found`, command);
    assert.deepEqual(calls.at(-1), { cmd: `plugin:notification|${command}`, payload, raw: calls.at(-1).raw }, command);
  }
});

test('sendNotification, requestPermission and isPermissionGranted go through the page\'s Notification', async () => {
  const { window, calls } = page();
  const n = window.__PAVO__.notification;
  // Before the initial check answers, the question goes to the service.
  assert.equal(await n.isPermissionGranted(), true);
  assert.equal(calls.filter((c) => c.cmd === 'plugin:notification|is_permission_granted').length, 2);
  await settle();
  const before = calls.length;
  assert.equal(await n.isPermissionGranted(), true);
  assert.equal(calls.length, before, 'answered from Notification.permission');

  n.sendNotification('Hi');
  n.sendNotification({ body: 'no title' });
  n.sendNotification({ title: 'T', body: 'b' });
  assert.deepEqual(sent(calls, 'plugin:notification|notify'), [
    { options: { title: 'Hi' } },
    { options: { body: 'no title' } },
    { options: { title: 'T', body: 'b' } },
  ]);
  assert.equal(await n.requestPermission(), 'granted');
});

test('without the global page API object the member is not defined, yet the shim still works', () => {
  const calls = [];
  const window = {
    __PAVO_INTERNALS__: { invoke(cmd) { calls.push(cmd); return Promise.resolve(true); } },
  };
  const context = vm.createContext({ window, Promise, JSON, Object, Error, TypeError });
  vm.runInContext(apiSource, context);
  vm.runInContext(shimSource, context);
  assert.equal(window.__PAVO__, undefined);
  vm.runInContext('new window.Notification("Hi")', context);
  assert.deepEqual(calls, ['plugin:notification|is_permission_granted', 'plugin:notification|notify']);
});
