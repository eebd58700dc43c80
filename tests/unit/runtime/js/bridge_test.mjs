// Runs the bridge's page scripts (bridge object, transport, core page API) in a
// fresh JavaScript context, as a page would get them, with the platform below
// them faked: `fetch` on the ipc scheme and the web view's message channel.
// Usage: node <this> <folder of bridge.js, transport.js and events.js> <assembled page API script>.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import vm from 'node:vm';

const folder = process.argv[2];
const KEY = 'k3Y.0123456789abcdef';
const bridgeSource = readFileSync(join(folder, 'bridge.js'), 'utf8').replace('/*INVOKE_KEY*/ ""', JSON.stringify(KEY));
const transportSource = readFileSync(join(folder, 'transport.js'), 'utf8');
const eventsSource = readFileSync(join(folder, 'events.js'), 'utf8');
const coreSource = readFileSync(process.argv[3], 'utf8');

// A reply as the native side sends it.
function reply(outcome, contentType, body, status = 200) {
  const headers = { 'Content-Type': contentType };
  if (outcome) headers['Pavo-Response'] = outcome;
  return new Response(body, { status, headers });
}

// A page: its global, what it sent, and the answers the fake native side gives.
function page({ answer = () => reply('ok', 'application/json', 'null'), withTransport = true, channel = true } = {}) {
  const sent = [];
  const posted = [];
  const warnings = [];
  const timers = [];
  const reported = [];
  const windowListeners = {};
  const sandbox = {
    addEventListener: (type, listener) => (windowListeners[type] ||= []).push(listener),
    reportError: (error) => reported.push(error),
    console: { warn: (text) => warnings.push(String(text)), error: () => {}, log: () => {} },
    crypto: globalThis.crypto,
    Headers,
    Response,
    setTimeout: (fn) => timers.push(fn),
    fetch: async (url, init) => {
      sent.push({ url, init });
      return answer(url, init);
    },
  };
  if (channel) {
    sandbox.webkit = { messageHandlers: { ipc: { postMessage: (text) => posted.push(JSON.parse(text)) } } };
  }
  const context = vm.createContext(sandbox);
  vm.runInContext('var window = globalThis;', context);
  vm.runInContext(bridgeSource, context);
  if (withTransport) vm.runInContext(transportSource, context);
  vm.runInContext(eventsSource, context);
  vm.runInContext(coreSource, context);
  const run = (code) => vm.runInContext(code, context);
  const tick = () => timers.splice(0).forEach((fn) => fn());
  const fire = (type, event) => (windowListeners[type] || []).forEach((listener) => listener(event));
  return { window: context, run, sent, posted, warnings, reported, tick, fire,
    install: () => vm.runInContext(transportSource, context) };
}

// Values made inside the page belong to its realm; compare their JSON form.
const plain = (value) => JSON.parse(JSON.stringify(value));

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

test('the four globals are there and can be neither replaced nor redefined nor listed', () => {
  const { run } = page();
  assert.equal(run('window.isPavo'), true);
  for (const name of ['isPavo', '__PAVO_INTERNALS__', '__PAVO__', '__PAVO_EVENT_LISTENERS__']) {
    const descriptor = run(`Object.getOwnPropertyDescriptor(window, ${JSON.stringify(name)})`);
    assert.deepEqual([descriptor.enumerable, descriptor.writable, descriptor.configurable], [false, false, false], name);
    assert.equal(run(`Object.keys(window).includes(${JSON.stringify(name)})`), false, name);
    assert.throws(() => run(`"use strict"; window.${name} = {};`), /read only|Cannot assign/, name);
    assert.throws(() => run(`Object.defineProperty(window, ${JSON.stringify(name)}, { value: 1 })`), /redefine/, name);
  }
  assert.equal(run('Object.isFrozen(window.__PAVO_INTERNALS__)'), true);
  assert.deepEqual([...run('Object.keys(window.__PAVO_INTERNALS__)')].sort(),
    ['convertFileSrc', 'invoke', 'ipc', 'metadata', 'plugins', 'runCallback', 'transformCallback', 'unregisterCallback'],
    'the reply entry is there for the native side, not listed');
  assert.deepEqual(plain(run('window.__PAVO_INTERNALS__.metadata')),
    { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } });
  assert.equal(run('Object.keys(window.__PAVO_INTERNALS__.plugins).length'), 0);
  // Running the scripts again in the same document changes nothing.
  run(bridgeSource);
  run(coreSource);
});

test('the key is nowhere the page can look, yet every call carries it', async () => {
  const { run, sent } = page();
  const visible = run(`(() => {
    const b = window.__PAVO_INTERNALS__;
    const texts = [JSON.stringify(b), JSON.stringify(window.__PAVO__)];
    for (const o of [b, window.__PAVO__.core, window.__PAVO__.app]) {
      for (const v of Object.values(o)) if (typeof v === 'function') texts.push(Function.prototype.toString.call(v));
    }
    texts.push(Function.prototype.toString.call(Object.getOwnPropertyDescriptor(b, 'ipc').set));
    texts.push(Function.prototype.toString.call(b.ipc));
    try { b.runCallback(); b.invoke(); } catch (e) { texts.push(String(e.stack)); }
    return texts.join('\\n');
  })()`);
  assert.equal(visible.includes(KEY), false);
  await run('window.__PAVO_INTERNALS__.invoke("plugin:app|name")');
  assert.equal(sent[0].init.headers['Pavo-Invoke-Key'], KEY);
});

test('the protocol path posts to the ipc scheme and settles by the outcome header', async () => {
  const answers = [
    reply('ok', 'application/json', '{"name":"Pavo"}'),
    reply('error', 'text/plain', 'Command plugin:app|name not allowed by ACL'),
    reply(null, 'text/plain', 'missing Origin header', 500),
    reply('ok', 'application/octet-stream', new Uint8Array([1, 2, 3])),
    reply('ok', 'application/json', '{not json'),
  ];
  const { run, sent, warnings } = page({ answer: () => answers.shift() });
  const outcomes = await run(`Promise.allSettled([
    window.__PAVO_INTERNALS__.invoke("plugin:app|name", { a: 1 }, { headers: { "X-Caller": "one", "pavo-callback": "1" } }),
    window.__PAVO_INTERNALS__.invoke("plugin:app|name"),
    window.__PAVO_INTERNALS__.invoke("x"),
    window.__PAVO_INTERNALS__.invoke("x"),
    window.__PAVO_INTERNALS__.invoke("x"),
  ])`);
  assert.deepEqual(plain(outcomes[0]), { status: 'fulfilled', value: { name: 'Pavo' } });
  assert.deepEqual(plain(outcomes[1]), { status: 'rejected', reason: 'Command plugin:app|name not allowed by ACL' });
  assert.deepEqual(plain(outcomes[2]), { status: 'rejected', reason: 'missing Origin header' });
  assert.equal(outcomes[3].value.constructor.name, 'ArrayBuffer');
  assert.deepEqual([...new Uint8Array(outcomes[3].value)], [1, 2, 3]);
  assert.equal(outcomes[4].status, 'rejected', 'an unreadable reply still settles');

  const first = sent[0];
  assert.equal(first.url, 'ipc://localhost/plugin%3Aapp%7Cname');
  assert.equal(first.init.method, 'POST');
  assert.equal(first.init.body, '{"a":1}');
  assert.equal(first.init.headers['Content-Type'], 'application/json');
  assert.match(first.init.headers['Pavo-Callback'], /^\d+$/);
  assert.match(first.init.headers['Pavo-Error'], /^\d+$/);
  assert.notEqual(first.init.headers['Pavo-Callback'], first.init.headers['Pavo-Error']);
  assert.equal(first.init.headers['X-Caller'], 'one');
  assert.equal(first.init.headers['pavo-callback'], undefined, 'the caller cannot set the bridge\'s own headers');
  assert.equal(sent[1].init.body, '{}', 'no payload is an empty object');
  assert.deepEqual(warnings, []);
});

test('payloads: bytes for buffers, views and arrays; JSON with the replacer otherwise', async () => {
  const { run, sent } = page();
  const cases = [
    ['new Uint8Array([1, 2, 3]).buffer', { bytes: [1, 2, 3] }],
    ['new Uint8Array([9, 1, 2, 3, 9]).subarray(1, 4)', { bytes: [1, 2, 3] }],
    ['new Uint16Array([258])', { bytes: [2, 1] }],
    ['[1, 2, 300]', { bytes: [1, 2, 44] }],
    ['({ m: new Map([["a", 1]]), u: new Uint8Array([5]), b: new Uint8Array([6]).buffer })', { json: '{"m":{"a":1},"u":[5],"b":[6]}' }],
    ['({ c: { __PAVO_TO_IPC_KEY__() { return "__CHANNEL__:7"; } } })', { json: '{"c":"__CHANNEL__:7"}' }],
    ['({ c: new window.__PAVO__.core.Channel() })', { json: /^\{"c":"__CHANNEL__:\d+"\}$/ }],
    ['({ n: 1, s: "x", t: true, z: null, a: [1, "y", [false]], o: { p: 2 } })', { json: '{"n":1,"s":"x","t":true,"z":null,"a":[1,"y",[false]],"o":{"p":2}}' }],
    ['"text"', { json: '"text"' }],
    ['null', { json: 'null' }],
  ];
  for (const [payload] of cases) {
    await run(`window.__PAVO_INTERNALS__.invoke("c", ${payload})`);
  }
  cases.forEach(([payload, expected], i) => {
    const { body, headers } = sent[i].init;
    if (expected.bytes) {
      assert.equal(headers['Content-Type'], 'application/octet-stream', payload);
      assert.ok(body instanceof Uint8Array || ArrayBuffer.isView(body), payload);
      assert.deepEqual([...body], expected.bytes, payload);
    } else {
      assert.equal(headers['Content-Type'], 'application/json', payload);
      if (expected.json instanceof RegExp) assert.match(body, expected.json, payload);
      else assert.equal(body, expected.json, payload);
    }
  });
});

test('after the first network failure one warning, the same call resent by message, and no more fetches', async () => {
  const { run, sent, posted, warnings } = page({ answer: () => Promise.reject(new TypeError('Load failed')) });
  const calls = run(`[
    window.__PAVO_INTERNALS__.invoke("plugin:app|name", { a: 1 }, { headers: new Headers({ "X-Caller": "one" }) }),
    window.__PAVO_INTERNALS__.invoke("raw", [7, 8]),
  ]`);
  await settle();
  assert.equal(sent.length, 2);
  assert.equal(warnings.length, 1);
  assert.match(warnings[0], /message channel/);
  assert.equal(posted.length, 2);
  const [json, bytes] = posted;
  // A JSON payload leaves its kind to the native side's default.
  assert.deepEqual(Object.keys(json).sort(), ['callback', 'cmd', 'error', 'invokeKey', 'options', 'payload']);
  assert.equal(json.cmd, 'plugin:app|name');
  assert.deepEqual(json.payload, { a: 1 });
  assert.equal(json.invokeKey, KEY);
  assert.deepEqual(json.options, { headers: { 'x-caller': 'one' }, customProtocolIpcBlocked: true });
  assert.equal(String(json.callback), sent[0].init.headers['Pavo-Callback'], 'the same call, resent');
  assert.deepEqual([bytes.payload, bytes.payloadKind], [[7, 8], 'bytes']);
  assert.deepEqual(bytes.options, { headers: {}, customProtocolIpcBlocked: true });

  // The native side answers by running a reply script in the page: a record
  // for `reply`, or, for large values, a call of `runCallback`.
  run(`window.__PAVO_INTERNALS__.reply({"id":${json.callback},"data":"Pavo"});`);
  run(`window.__PAVO_INTERNALS__.runCallback(${bytes.error}, JSON.parse('"Command raw not found"'));`);
  assert.equal(await calls[0], 'Pavo');
  await assert.rejects(calls[1], (reason) => reason === 'Command raw not found');

  run('window.__PAVO_INTERNALS__.invoke("later")'); // answered by a reply script, which this test never runs
  await settle();
  assert.equal(sent.length, 2, 'the rest of the document uses the message path');
  assert.equal(posted.length, 3);
  assert.equal(warnings.length, 1);
});

test('without a message channel a blocked call still settles, as an error', async () => {
  const { run } = page({ answer: () => Promise.reject(new TypeError('blocked')), channel: false });
  await assert.rejects(run('window.__PAVO_INTERNALS__.invoke("x")'), (reason) => /no message channel/.test(reason));
});

test('calls made before the transport exists wait, then go in order', async () => {
  const { run, sent, tick, install } = page({ withTransport: false });
  const first = run('window.__PAVO_INTERNALS__.invoke("first")');
  const second = run('window.__PAVO_INTERNALS__.invoke("second")');
  tick();
  assert.equal(sent.length, 0);
  install();
  tick();
  await Promise.all([first, second]);
  assert.deepEqual(sent.map((s) => s.url), ['ipc://localhost/first', 'ipc://localhost/second']);
  // A second installation is ignored: the transport is set once per document.
  run('window.__PAVO_INTERNALS__.ipc = function () { throw new Error("hijacked"); }');
  await run('window.__PAVO_INTERNALS__.invoke("third")');
  assert.equal(sent.length, 3);
});

test('the callback registry: one-shot entries go after one run, unknown ones only warn', () => {
  const { run, warnings } = page();
  const seen = run(`(() => {
    const b = window.__PAVO_INTERNALS__;
    const seen = [];
    const once = b.transformCallback((v) => seen.push("once " + v), true);
    const kept = b.transformCallback((v) => seen.push("kept " + v), false);
    b.runCallback(once, 1); b.runCallback(once, 2);
    b.runCallback(kept, 1); b.runCallback(kept, 2);
    b.unregisterCallback(kept); b.runCallback(kept, 3);
    return seen;
  })()`);
  assert.deepEqual([...seen], ['once 1', 'kept 1', 'kept 2']);
  assert.equal(warnings.length, 2);

  // Every id is an unsigned 32-bit number, and none repeats while it is registered.
  const ids = [...run('Array.from({ length: 1000 }, () => window.__PAVO_INTERNALS__.transformCallback(() => {}))')];
  assert.ok(ids.every((id) => Number.isInteger(id) && id >= 0 && id < 2 ** 32));
  assert.equal(new Set(ids).size, ids.length);

  assert.equal(run('window.__PAVO_INTERNALS__.convertFileSrc("/a b/é.png")'), 'asset://localhost/%2Fa%20b%2F%C3%A9.png');
  assert.equal(run('window.__PAVO_INTERNALS__.convertFileSrc("x", "pavo")'), 'pavo://localhost/x');
});

test('a channel delivers its messages in order and stops at its end', () => {
  const { run, warnings } = page();
  const seen = run(`(() => {
    const seen = [];
    const channel = new window.__PAVO__.core.Channel((m) => seen.push(m));
    const send = (d) => window.__PAVO_INTERNALS__.runCallback(channel.id, d);
    send({ index: 1, message: "b" });
    send({ index: 0, message: "a" });
    send({ index: 3, end: true });
    send({ index: 2, message: "c" });
    send({ index: 4, message: "after the end" });
    return seen;
  })()`);
  assert.deepEqual([...seen], ['a', 'b', 'c']);
  assert.equal(warnings.length, 1, 'the callback is gone after the end');
});

test('the app member sends its commands', async () => {
  const { run, sent } = page();
  const names = ['getName', 'getVersion', 'getIdentifier', 'getShellVersion', 'getBundleType', 'supportsMultipleWindows'];
  for (const name of names) await run(`window.__PAVO__.app.${name}()`);
  assert.deepEqual(sent.map((s) => decodeURIComponent(s.url.slice('ipc://localhost/'.length))), [
    'plugin:app|name', 'plugin:app|version', 'plugin:app|identifier', 'plugin:app|shell_version',
    'plugin:app|bundle_type', 'plugin:app|supports_multiple_windows',
  ]);
  assert.equal(run('window.__PAVO__.core.isPavo()'), true);
  assert.throws(() => run('"use strict"; window.__PAVO__.core = null;'), /read only/);
});

// A native side for the event commands: listen answers 1, 2, 3...; each call
// is recorded as [command, payload].
function eventPage() {
  const calls = [];
  let next = 0;
  const p = page({
    answer: (url, init) => {
      const command = decodeURIComponent(url.slice('ipc://localhost/'.length));
      calls.push([command, JSON.parse(init.body)]);
      const result = command === 'plugin:event|listen' ? ++next : null;
      return reply('ok', 'application/json', JSON.stringify(result));
    },
  });
  const dispatch = (event, payload, ids) =>
    p.run(`window.__PAVO_EVENT_LISTENERS__.dispatch(${JSON.stringify({ event, id: 0, payload })}, ${JSON.stringify(ids)})`);
  return { ...p, calls, dispatch };
}

test('listeners hear what is dispatched to their identifiers, each with its own record', async () => {
  const { run, calls, dispatch, warnings, reported } = eventPage();
  run('window.seen = []');
  await run(`Promise.all([
    __PAVO__.event.listen("saved", (e) => { seen.push(["a", e.id, e.payload]); e.payload = "changed"; }),
    __PAVO__.event.listen("saved", (e) => { seen.push(["b", e.id, e.payload]); throw new Error("handler failed"); },
                          { target: { kind: "Window", label: "main" } }),
    __PAVO__.event.listen("other", (e) => seen.push(["c", e.id, e.payload]), { target: "main" }),
  ])`);
  assert.deepEqual(plain(calls.map(([, payload]) => payload.target)),
    [{ kind: 'Any' }, { kind: 'Window', label: 'main' }, { kind: 'AnyLabel', label: 'main' }]);
  assert.ok(calls.every(([, payload]) => Number.isInteger(payload.handler)));

  dispatch('saved', { n: 1 }, [2, 1, 3]);
  assert.deepEqual(plain(run('seen')), [['b', 2, { n: 1 }], ['a', 1, { n: 1 }]]);
  assert.equal(reported.length, 1, 'a throwing handler is reported and the next one still runs');
  assert.equal(warnings.length, 1, 'listener 3 is not one of "saved": a warning, nothing else');
  assert.match(warnings[0], /no listener 3 for saved/);
});

test('unlisten and once take the listener out before anything more arrives', async () => {
  const { run, calls, dispatch, warnings } = eventPage();
  run('window.seen = []');
  await run(`__PAVO__.event.once("ping", (e) => seen.push("once " + e.payload))`);
  const unlisten = await run(`__PAVO__.event.listen("ping", (e) => seen.push("kept " + e.payload))`);
  dispatch('ping', 1, [1, 2]);
  dispatch('ping', 2, [1, 2]);
  await unlisten();
  dispatch('ping', 3, [2]);
  assert.deepEqual([...run('seen')], ['once 1', 'kept 1', 'kept 2']);
  await settle();
  assert.deepEqual(plain(calls.filter(([command]) => command === 'plugin:event|unlisten')),
    [['plugin:event|unlisten', { event: 'ping', eventId: 1 }], ['plugin:event|unlisten', { event: 'ping', eventId: 2 }]]);
  assert.equal(warnings.length, 2, 'the events that came after each removal only warn');
});

test('emit and emitTo send their commands; a refused listen leaves nothing behind', async () => {
  const p = page({ answer: () => reply('error', 'text/plain', 'Event name must include only alphanumeric characters') });
  await assert.rejects(p.run('__PAVO__.event.listen("bad name", () => {})'), /Event name/);
  assert.equal(p.run('window.__PAVO_EVENT_LISTENERS__.has("bad name", 1)'), false);

  const { run, calls } = eventPage();
  await run(`__PAVO__.event.emit("saved", { n: 1 })`);
  await run(`__PAVO__.event.emitTo("main", "saved")`);
  await run(`__PAVO__.event.emitTo({ kind: __PAVO__.event.TargetKind.Webview, label: "main" }, "saved", [1])`);
  assert.deepEqual(plain(calls), [
    ['plugin:event|emit', { event: 'saved', payload: { n: 1 } }],
    ['plugin:event|emit_to', { target: { kind: 'AnyLabel', label: 'main' }, event: 'saved' }],
    ['plugin:event|emit_to', { target: { kind: 'Webview', label: 'main' }, event: 'saved', payload: [1] }],
  ]);
});

test('a discarded document unlistens all it holds; one kept for going back keeps them', async () => {
  const { run, calls, fire } = eventPage();
  await run(`Promise.all([__PAVO__.event.listen("a", () => {}), __PAVO__.event.listen("b", () => {})])`);
  fire('pagehide', { persisted: true });
  await settle();
  assert.equal(calls.filter(([command]) => command === 'plugin:event|unlisten').length, 0);
  fire('pagehide', { persisted: false });
  await settle();
  assert.deepEqual(plain(calls.filter(([command]) => command === 'plugin:event|unlisten').map(([, p]) => p)),
    [{ event: 'a', eventId: 1 }, { event: 'b', eventId: 2 }]);
  assert.equal(run('window.__PAVO_EVENT_LISTENERS__.has("a", 1)'), false);
});
