// Runs the bridge's page scripts as WebKit runs them in a document of the main
// frame: the bridge object, the transport, the listener registry and the page
// API in the page's script world, and the relay, holding this run's key, in an
// isolated world of its own. The two worlds have separate globals and
// built-ins and share only the DOM: events on `window` and `document` reach
// listeners of both, each world getting event objects of its own classes and
// its own structured clone of the detail. Below them the platform is faked, in
// the relay's world alone: `fetch` on the ipc scheme and the message channel.
// Usage: node <this> <folder of bridge.js, transport.js, events.js and relay.js> <assembled page API script>.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { types } from 'node:util';
import vm from 'node:vm';

const folder = process.argv[2];
const KEY = 'k3Y.0123456789abcdef';
const read = (name) => readFileSync(join(folder, name), 'utf8');
const bridgeSource = read('bridge.js');
const transportSource = read('transport.js');
const eventsSource = read('events.js');
const relaySource = read('relay.js').replace('/*INVOKE_KEY*/ ""', JSON.stringify(KEY));
const coreSource = readFileSync(process.argv[3], 'utf8');

const NOT_AVAILABLE = 'the page bridge is not available in this document';

// Runs inside a world, before any of its scripts: the world's own DOM classes
// over the listener lists the host keeps for both worlds. It takes everything
// it uses now, so that what a page replaces later does not change how events
// travel. Must not refer to anything outside itself.
function installWorld(dom) {
  'use strict';
  const world = globalThis;
  const defineProperty = Object.defineProperty;
  let stateOf;
  let nodeOf;
  let customOf;
  let transitionPersisted;
  // The flags of a dispatch in progress, for an event made to show it to this world.
  let sharedFlags = null;
  let claimedNode = null;

  class Event {
    #state;
    constructor(type, init) {
      if (arguments.length === 0) {
        throw new TypeError("Failed to construct 'Event': 1 argument required");
      }
      this.#state = {
        __proto__: null,
        type: String(type),
        bubbles: Boolean(init && init.bubbles),
        cancelable: Boolean(init && init.cancelable),
        flags: sharedFlags || dom.flags(),
      };
      sharedFlags = null;
    }
    static {
      stateOf = (event) => event.#state;
    }
    get type() { return this.#state.type; }
    get bubbles() { return this.#state.bubbles; }
    get cancelable() { return this.#state.cancelable; }
    get defaultPrevented() { return this.#state.flags.canceled; }
    preventDefault() {
      if (this.#state.cancelable) this.#state.flags.canceled = true;
    }
    stopPropagation() { this.#state.flags.stopped = true; }
    stopImmediatePropagation() {
      this.#state.flags.stopped = true;
      this.#state.flags.immediate = true;
    }
  }

  class CustomEvent extends Event {
    #detail;
    constructor(type, init) {
      super(type, init);
      // Read as a browser reads a dictionary member, through the prototype chain.
      const detail = init ? init.detail : undefined;
      this.#detail = detail === undefined ? null : detail;
    }
    static {
      customOf = (event) => (#detail in event ? { __proto__: null, detail: event.#detail } : null);
    }
    get detail() { return this.#detail; }
  }

  class PageTransitionEvent extends Event {
    #persisted;
    constructor(type, init) {
      super(type, init);
      this.#persisted = Boolean(init && init.persisted);
    }
    static {
      transitionPersisted = (event) => (#persisted in event ? event.#persisted : undefined);
    }
    get persisted() { return this.#persisted; }
  }

  class EventTarget {
    #node;
    constructor() {
      this.#node = claimedNode || dom.node();
      claimedNode = null;
    }
    static {
      // The global object is this world's `window`; a bare call gets it too.
      nodeOf = (target) => {
        if (target === undefined || target === world) return 'window';
        if (target !== null && (typeof target === 'object' || typeof target === 'function') && #node in target) {
          return target.#node;
        }
        throw new TypeError('Illegal invocation');
      };
    }
    addEventListener(type, listener, options) {
      const node = nodeOf(this);
      if (listener === null || listener === undefined) return;
      const capture = typeof options === 'boolean' ? options : Boolean(options && options.capture);
      dom.listen(node, String(type), listener, capture);
    }
    removeEventListener(type, listener, options) {
      const capture = typeof options === 'boolean' ? options : Boolean(options && options.capture);
      dom.unlisten(nodeOf(this), String(type), listener, capture);
    }
    dispatchEvent(event) {
      const node = nodeOf(this);
      const state = stateOf(event);
      const custom = customOf(event);
      const persisted = transitionPersisted(event);
      return dom.dispatch(node, event, {
        __proto__: null,
        kind: custom ? 'CustomEvent' : persisted === undefined ? 'Event' : 'PageTransitionEvent',
        type: state.type,
        bubbles: state.bubbles,
        cancelable: state.cancelable,
        detail: custom ? custom.detail : null,
        persisted: Boolean(persisted),
        flags: state.flags,
      });
    }
  }

  class Window extends EventTarget {}
  class Document extends EventTarget {}
  Object.setPrototypeOf(world, Window.prototype);
  claimedNode = 'document';
  const document = new Document();

  const constant = (name, value) =>
    defineProperty(world, name, { value, enumerable: true, writable: false, configurable: false });
  const overridable = (name, value) =>
    defineProperty(world, name, { value, enumerable: false, writable: true, configurable: true });
  constant('window', world);
  constant('document', document);
  overridable('Event', Event);
  overridable('CustomEvent', CustomEvent);
  overridable('PageTransitionEvent', PageTransitionEvent);
  overridable('EventTarget', EventTarget);
  overridable('Window', Window);
  overridable('Document', Document);
  // Each world has a Headers class of its own, over the platform's.
  overridable('Headers', class Headers extends world.Headers {});

  const classes = { __proto__: null, Event, CustomEvent, PageTransitionEvent };
  return {
    nodes: { __proto__: null, window: world, document },
    // This world's view of an event another world (or the browser) dispatches.
    makeEvent(kind, type, init, flags) {
      sharedFlags = flags;
      return new classes[kind](type, init);
    },
    // What a structured clone for this world is made of.
    realm: {
      ObjectPrototype: Object.prototype, Array, ArrayBuffer, DataView, Map, Set,
      Uint8Array, Uint8ClampedArray, Uint16Array, Uint32Array, Int8Array, Int16Array, Int32Array,
      Float32Array, Float64Array, BigInt64Array, BigUint64Array,
    },
  };
}

// A value cloned in Node's realm, remade from a world's own constructors, as a
// structured clone made for that world is.
function adopt(value, realm, made = new Map()) {
  if (value === null || typeof value !== 'object') return value;
  if (made.has(value)) return made.get(value);
  let copy;
  const member = (key, item) => Reflect.defineProperty(copy, key,
    { value: adopt(item, realm, made), writable: true, enumerable: true, configurable: true });
  if (types.isArrayBuffer(value)) {
    copy = new realm.ArrayBuffer(value.byteLength);
    Uint8Array.prototype.set.call(new realm.Uint8Array(copy), new Uint8Array(value));
    made.set(value, copy);
  } else if (ArrayBuffer.isView(value)) {
    const buffer = adopt(value.buffer, realm, made);
    copy = value instanceof DataView
      ? new realm.DataView(buffer, value.byteOffset, value.byteLength)
      : new realm[value.constructor.name](buffer, value.byteOffset, value.length);
    made.set(value, copy);
  } else if (Array.isArray(value)) {
    copy = new realm.Array(value.length);
    made.set(value, copy);
    value.forEach((item, index) => member(index, item));
  } else if (value instanceof Map) {
    copy = new realm.Map();
    made.set(value, copy);
    value.forEach((item, key) => Map.prototype.set.call(copy, adopt(key, realm, made), adopt(item, realm, made)));
  } else if (value instanceof Set) {
    copy = new realm.Set();
    made.set(value, copy);
    value.forEach((item) => Set.prototype.add.call(copy, adopt(item, realm, made)));
  } else if (Object.getPrototypeOf(value) === Object.prototype) {
    copy = Object.create(realm.ObjectPrototype);
    made.set(value, copy);
    for (const key of Object.keys(value)) member(key, value[key]);
  } else {
    throw new TypeError(`the fixture cannot clone ${Object.prototype.toString.call(value)}`);
  }
  return copy;
}

// The DOM both worlds share: the listeners of each node, whichever world added
// them, and the dispatch that hands each of them an event of its own world.
function sharedDom() {
  const listeners = new Map();
  // What listeners threw: a browser reports it and goes on with the next one.
  const uncaught = [];

  function dispatch(node, origin, event, state) {
    const views = new Map(origin ? [[origin, event]] : []);
    const viewFor = (world) => {
      if (!views.has(world)) {
        const detail = adopt(structuredClone(state.detail), world.realm);
        const init = { detail, cancelable: state.cancelable, bubbles: state.bubbles, persisted: state.persisted };
        views.set(world, world.makeEvent(state.kind, state.type, init, state.flags));
      }
      return views.get(world);
    };
    const ofNode = (at, capture) => (listeners.get(at) || [])
      .filter((entry) => entry.type === state.type && (capture === undefined || entry.capture === capture));
    // Capture listeners on the window, then the target's, then the window's again when it bubbles.
    const path = node === 'document'
      ? [['window', () => ofNode('window', true)], ['document', () => ofNode('document')],
        ...(state.bubbles ? [['window', () => ofNode('window', false)]] : [])]
      : node === 'window'
        ? [['window', () => [...ofNode('window', true), ...ofNode('window', false)]]]
        : [[node, () => ofNode(node)]];
    for (const [at, entries] of path) {
      for (const entry of entries()) {
        if (entry.removed) continue;
        const view = viewFor(entry.world);
        try {
          if (typeof entry.listener === 'function') Reflect.apply(entry.listener, entry.world.nodes[at], [view]);
          else Reflect.apply(entry.listener.handleEvent, entry.listener, [view]);
        } catch (error) {
          uncaught.push(error);
        }
        if (state.flags.immediate) return !state.flags.canceled;
      }
      if (state.flags.stopped) break;
    }
    return !state.flags.canceled;
  }

  const flags = () => ({ __proto__: null, canceled: false, stopped: false, immediate: false });

  // A new script world over this DOM, with `globals` from the platform.
  function world(globals) {
    const context = vm.createContext({ ...globals });
    const run = (code) => vm.runInContext(code, context);
    const record = { run };
    const find = (node, type, listener, capture) => (listeners.get(node) || []).findIndex((entry) =>
      entry.world === record && entry.type === type && entry.listener === listener && entry.capture === capture);
    Object.assign(record, run(`(${installWorld})`)({
      flags,
      node: () => ({}),
      listen(node, type, listener, capture) {
        if (find(node, type, listener, capture) >= 0) return;
        if (!listeners.has(node)) listeners.set(node, []);
        listeners.get(node).push({ world: record, type, listener, capture, removed: false });
      },
      unlisten(node, type, listener, capture) {
        const index = find(node, type, listener, capture);
        if (index >= 0) listeners.get(node).splice(index, 1)[0].removed = true;
      },
      dispatch: (node, event, state) => dispatch(node, record, event, state),
    }));
    return record;
  }

  // An event the browser itself fires on the window.
  function fire(type, init) {
    dispatch('window', null, null, { kind: 'PageTransitionEvent', type, bubbles: false, cancelable: false,
      detail: null, persisted: Boolean(init && init.persisted), flags: flags() });
  }

  return { world, fire, uncaught };
}

// A reply as the native side sends it.
function response(outcome, contentType, body, status = 200) {
  const headers = { 'Content-Type': contentType };
  if (outcome) headers['Pavo-Response'] = outcome;
  return new Response(body, { status, headers });
}

const commandOf = (url) => decodeURIComponent(url.slice('ipc://localhost/'.length));

// A document of the main frame: its two worlds, what the relay sent, and the
// answers the fake native side gives. `relay: false` is a document the relay
// does not run in; `relayLater: true` one where it runs after the page's
// scripts, when the test calls startRelay(); `wellFormed: false` an engine
// without String.prototype.toWellFormed.
function page({ answer = () => response('ok', 'application/json', 'null'), withTransport = true, relay = true,
  relayLater = false, channel = true, wellFormed = true } = {}) {
  const sent = [];
  const posted = [];
  const warnings = [];
  const timers = [];
  const reported = [];
  const pageFetches = [];
  const dom = sharedDom();
  // One for each world, as each has its own.
  const console = () => ({ warn: (text) => warnings.push(String(text)), error: () => {}, log: () => {} });

  let relayWorld = null;
  if (relay) {
    const globals = {
      console: console(),
      Headers,
      fetch: async (url, init) => {
        const request = { url, method: init.method, body: init.body, headers: new Headers(init.headers) };
        sent.push(request);
        return answer(request);
      },
    };
    if (channel) {
      globals.webkit = { messageHandlers: { ipc: { postMessage: (text) => posted.push(JSON.parse(text)) } } };
    }
    relayWorld = dom.world(globals);
    if (!wellFormed) relayWorld.run('delete String.prototype.toWellFormed');
    if (!relayLater) relayWorld.run(relaySource);
  }

  const pageWorld = dom.world({
    console: console(),
    Headers,
    reportError: (error) => reported.push(error),
    setTimeout: (fn) => timers.push(fn),
    // The page's own fetch, which no call of the bridge may use.
    fetch: (...args) => {
      pageFetches.push(args);
      return Promise.reject(new TypeError('Load failed'));
    },
  });
  pageWorld.run(bridgeSource);
  if (withTransport) pageWorld.run(transportSource);
  pageWorld.run(eventsSource);
  pageWorld.run(coreSource);

  const relayRun = (code) => relayWorld.run(code);
  return {
    run: pageWorld.run,
    relay: relayRun,
    sent, posted, warnings, reported, pageFetches,
    uncaught: dom.uncaught,
    tick: () => timers.splice(0).forEach((fn) => fn()),
    fire: dom.fire,
    install: () => pageWorld.run(transportSource),
    startRelay: () => relayWorld.run(relaySource),
    // What the native side runs in the relay's world: a message-path answer
    // or a channel message, and an event for some of the document's listeners.
    reply: (id, data) => relayRun(`window.__PAVO_RELAY__.reply(${JSON.stringify({ id, data })})`),
    deliver: (event, payload, ids) =>
      relayRun(`window.__PAVO_RELAY__.dispatch(${JSON.stringify({ event, id: 0, payload })}, ${JSON.stringify(ids)})`),
  };
}

// Values made inside a world belong to its realm; compare their JSON form.
const plain = (value) => JSON.parse(JSON.stringify(value));

const settle = async () => {
  for (let i = 0; i < 5; ++i) await new Promise((resolve) => setImmediate(resolve));
};

// How a promise of a world ended, or 'pending' if it has not once everything
// in flight has run: a call that never settles fails its test instead of hanging it.
async function outcome(promise) {
  let result = 'pending';
  promise.then((value) => { result = { value }; }, (reason) => { result = { reason }; });
  await settle();
  return result;
}

// Every string reachable from `roots` without entering a closure: property
// names and values, what own getters return, function texts, the entries of
// maps and sets, and the bytes of buffers read as text.
function reachableTexts(roots) {
  const texts = [];
  const visited = new Set();
  const pending = [...roots];
  const latin1 = (view) => Buffer.from(view.buffer, view.byteOffset, view.byteLength).toString('latin1');
  while (pending.length > 0) {
    const value = pending.pop();
    if (typeof value === 'string') {
      texts.push(value);
      continue;
    }
    if (typeof value === 'symbol') {
      texts.push(String(value.description));
      continue;
    }
    if (value === null || (typeof value !== 'object' && typeof value !== 'function') || visited.has(value) ||
        types.isProxy(value)) {
      continue;
    }
    visited.add(value);
    if (typeof value === 'function') texts.push(Function.prototype.toString.call(value));
    if (types.isAnyArrayBuffer(value)) texts.push(latin1(new Uint8Array(value)));
    if (ArrayBuffer.isView(value)) texts.push(latin1(value));
    if (types.isMap(value)) Map.prototype.forEach.call(value, (item, key) => pending.push(key, item));
    if (types.isSet(value)) Set.prototype.forEach.call(value, (item) => pending.push(item));
    pending.push(Reflect.getPrototypeOf(value));
    for (const key of Reflect.ownKeys(value)) {
      const descriptor = Reflect.getOwnPropertyDescriptor(value, key);
      pending.push(key, descriptor.value, descriptor.get, descriptor.set);
      if (descriptor.get) {
        try {
          pending.push(Reflect.apply(descriptor.get, value, []));
        } catch {
          // A getter of a prototype, called on the prototype itself.
        }
      }
    }
  }
  return texts;
}

test('the page world\'s globals are read-only and unlisted; the relay\'s live in its world alone', async () => {
  const { run, relay, sent } = page();
  assert.equal(run('window.isPavo'), true);
  const readOnly = (runIn, name) => {
    const descriptor = runIn(`Object.getOwnPropertyDescriptor(window, ${JSON.stringify(name)})`);
    assert.deepEqual([descriptor.enumerable, descriptor.writable, descriptor.configurable], [false, false, false], name);
    assert.equal(runIn(`Object.keys(window).includes(${JSON.stringify(name)})`), false, name);
    assert.throws(() => runIn(`"use strict"; window.${name} = {};`), /read only|Cannot assign/, name);
    assert.throws(() => runIn(`Object.defineProperty(window, ${JSON.stringify(name)}, { value: 1 })`), /redefine/, name);
  };
  for (const name of ['isPavo', '__PAVO_INTERNALS__', '__PAVO__', '__PAVO_EVENT_LISTENERS__']) readOnly(run, name);
  readOnly(relay, '__PAVO_RELAY__');
  assert.equal(relay('Object.isFrozen(window.__PAVO_RELAY__)'), true);
  assert.deepEqual(plain(run('["__PAVO_RELAY__", "webkit"].filter((name) => name in window)')), [],
    'neither the relay nor the message channel is in the page\'s world');

  assert.equal(run('Object.isFrozen(window.__PAVO_INTERNALS__)'), true);
  assert.deepEqual([...run('Object.keys(window.__PAVO_INTERNALS__)')].sort(),
    ['convertFileSrc', 'invoke', 'ipc', 'metadata', 'plugins', 'runCallback', 'transformCallback', 'unregisterCallback']);
  assert.deepEqual(plain(run('window.__PAVO_INTERNALS__.metadata')),
    { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } });
  assert.equal(run('Object.keys(window.__PAVO_INTERNALS__.plugins).length'), 0);

  // Running the scripts again in the same document changes nothing: one call is still sent once.
  for (const source of [bridgeSource, transportSource, eventsSource, coreSource]) run(source);
  relay(relaySource);
  await run('window.__PAVO_INTERNALS__.invoke("x")');
  assert.equal(sent.length, 1);
});

test('nothing the page\'s world can reach holds the key, yet every call carries it', async () => {
  const { run, sent, deliver } = eventPage({
    'plugin:app|name': () => response('ok', 'application/json', '{"name":"Pavo"}'),
    refused: () => response('error', 'text/plain', 'Command refused not allowed by ACL'),
  });
  // Whatever the page can get: event details, answers, errors and their stacks.
  run(`(() => {
    const b = window.__PAVO_INTERNALS__;
    window.held = { details: [], outcomes: [], errors: [] };
    const keep = (list) => (value) => { list[list.length] = value; };
    for (const type of ["pavo-bridge-call", "pavo-bridge-reply", "pavo-bridge-event"]) {
      document.addEventListener(type, (event) => keep(held.details)(event.detail));
      window.addEventListener(type, (event) => keep(held.details)(event.detail), true);
    }
    const calls = [b.invoke("plugin:app|name", { a: 1 }, { headers: { "X-Caller": "one" } }), b.invoke("refused"),
      b.invoke("raw", new Uint8Array([1, 2])), b.invoke("x", { big: 1n })];
    for (const call of calls) call.then(keep(held.outcomes), keep(held.outcomes));
    const tries = [() => b.ipc(), () => b.ipc({}), () => window.__PAVO_EVENT_LISTENERS__.dispatch(null, []),
      () => new CustomEvent(), () => document.dispatchEvent({}), () => EventTarget.prototype.addEventListener.call({}, "x")];
    for (const attempt of tries) {
      try { attempt(); } catch (error) { keep(held.errors)(error); keep(held.errors)(String(error.stack)); }
    }
  })()`);
  await run('__PAVO__.event.listen("e", () => {})');
  deliver('e', { n: 1 }, [1]);
  await settle();
  assert.equal(run('held.outcomes.length'), 4);
  assert.ok(run('held.details.length') > 0, 'the page heard the replies and the event');

  const texts = reachableTexts([run('globalThis')]);
  assert.ok(texts.length > 1000, 'the walk went through the page\'s world');
  assert.deepEqual(texts.filter((text) => text.includes(KEY)), []);
  assert.equal(sent.length, 4);
  for (const request of sent) assert.equal(request.headers.get('Pavo-Invoke-Key'), KEY, request.url);
});

test('a page that poisons its prototypes and replaces built-ins sees no key and still gets every answer', async () => {
  const { run, sent, fire, deliver, unlistened, uncaught } = eventPage({
    'plugin:app|name': () => response('ok', 'application/json', '{"name":"Pavo"}'),
    raw: () => response('ok', 'application/octet-stream', new Uint8Array([3, 4])),
    refused: () => response('error', 'text/plain', 'Command refused not allowed by ACL'),
  });
  run('window.heard = []');
  await run(`Promise.all([
    __PAVO__.event.listen("saved", (e) => { heard[heard.length] = [e.id, e.payload]; }),
    __PAVO__.event.listen("other", () => {}),
  ])`);
  run(`(() => {
    const then = Promise.prototype.then;
    window.outcomes = [];
    window.track = (promise, index) => Reflect.apply(then, promise, [
      (value) => { outcomes[index] = ["ok", value]; }, (reason) => { outcomes[index] = ["error", reason]; }]);
    // Everything the traps and replacements are handed.
    window.trapped = [];
    const note = (...values) => { for (const value of values) trapped[trapped.length] = value; };
    for (const name of ["Pavo-Invoke-Key", "invokeKey", "X-Caller", "json", "bytes"]) {
      Object.defineProperty(Object.prototype, name, { set(value) { note(name, this, value); }, configurable: true });
    }
    for (const name of ["cache", "credentials", "integrity", "keepalive", "headers", "body", "detail"]) {
      Object.defineProperty(Object.prototype, name, { get() { note(name, this); return undefined; }, configurable: true });
    }
    const replace = (object, name) => {
      object[name] = function () { note(name, this, ...arguments); throw new Error("the page's own " + name); };
    };
    replace(Map.prototype, "get");
    replace(Map.prototype, "set");
    replace(JSON, "parse");
    replace(JSON, "stringify");
    replace(Array.prototype, "push");
    replace(Promise.prototype, "then");
    replace(EventTarget.prototype, "dispatchEvent");
    replace(EventTarget.prototype, "addEventListener");
    replace(window, "CustomEvent");
    replace(window, "fetch");
  })()`);
  run(`(() => {
    const b = window.__PAVO_INTERNALS__;
    track(b.invoke("plugin:app|name", { a: 1 }, { headers: { "X-Caller": "one" } }), 0);
    track(b.invoke("raw", new Uint8Array([1, 2])), 1);
    track(b.invoke("refused"), 2);
  })()`);
  deliver('saved', { n: 1 }, [1]);
  // Kept for going back, back again, listening under new identifiers, then discarded.
  fire('pagehide', { persisted: true });
  fire('pageshow', { persisted: true });
  await settle();
  deliver('saved', { n: 2 }, [3]);
  fire('pagehide', { persisted: false });
  await settle();
  deliver('saved', { n: 3 }, [3]);

  const outcomes = run('outcomes');
  assert.deepEqual(plain(outcomes[0]), ['ok', { name: 'Pavo' }]);
  assert.equal(outcomes[1][0], 'ok');
  assert.ok(run('(value) => value instanceof ArrayBuffer')(outcomes[1][1]), 'an ArrayBuffer of the page\'s world');
  assert.deepEqual([...new Uint8Array(outcomes[1][1])], [3, 4]);
  assert.deepEqual(plain(outcomes[2]), ['error', 'Command refused not allowed by ACL']);
  assert.equal(sent[2].headers.get('X-Caller'), 'one');
  assert.deepEqual([...sent[3].body], [1, 2]);
  assert.deepEqual(plain(run('heard')), [[1, { n: 1 }], [1, { n: 2 }]]);
  // The native side forgets a discarded document's listeners by itself.
  assert.deepEqual(plain(unlistened()), []);
  assert.deepEqual(uncaught, []);
  assert.equal(run('trapped.length'), 0, 'no trap or replaced built-in was on the way of a call or an answer');
  assert.deepEqual(reachableTexts([run('globalThis')]).filter((text) => text.includes(KEY)), []);
});

test('the protocol path posts to the ipc scheme and settles by the outcome header in the page\'s world', async () => {
  const answers = [
    response('ok', 'application/json', '{"name":"Pavo"}'),
    response('error', 'text/plain', 'Command plugin:app|name not allowed by ACL'),
    response(null, 'text/plain', 'missing Origin header', 500),
    response('ok', 'application/octet-stream', new Uint8Array([1, 2, 3])),
    response('ok', 'application/json', '{not json'),
  ];
  const { run, sent, warnings } = page({ answer: () => answers.shift() });
  const outcomes = await run(`Promise.allSettled([
    window.__PAVO_INTERNALS__.invoke("plugin:app|name", { a: 1 },
      { headers: { "X-Caller": "one", "Pavo-Callback": "forged", "pavo-invoke-key": "forged" } }),
    window.__PAVO_INTERNALS__.invoke("plugin:app|name"),
    window.__PAVO_INTERNALS__.invoke("x"),
    window.__PAVO_INTERNALS__.invoke("x"),
    window.__PAVO_INTERNALS__.invoke("x"),
  ])`);
  assert.deepEqual(plain(outcomes[0]), { status: 'fulfilled', value: { name: 'Pavo' } });
  assert.ok(run('(value) => Object.getPrototypeOf(value) === Object.prototype')(outcomes[0].value),
    'an object of the page\'s world');
  assert.deepEqual(plain(outcomes[1]), { status: 'rejected', reason: 'Command plugin:app|name not allowed by ACL' });
  assert.deepEqual(plain(outcomes[2]), { status: 'rejected', reason: 'missing Origin header' });
  assert.ok(run('(value) => value instanceof ArrayBuffer')(outcomes[3].value), 'an ArrayBuffer of the page\'s world');
  assert.deepEqual([...new Uint8Array(outcomes[3].value)], [1, 2, 3]);
  assert.equal(outcomes[4].status, 'rejected', 'an unreadable reply still settles');

  const [first] = sent;
  assert.equal(first.url, 'ipc://localhost/plugin%3Aapp%7Cname');
  assert.equal(first.method, 'POST');
  assert.equal(first.body, '{"a":1}');
  assert.equal(first.headers.get('Content-Type'), 'application/json');
  assert.match(first.headers.get('Pavo-Callback'), /^\d+$/, 'the caller cannot set the bridge\'s own headers');
  assert.match(first.headers.get('Pavo-Error'), /^\d+$/);
  assert.notEqual(first.headers.get('Pavo-Callback'), first.headers.get('Pavo-Error'));
  assert.equal(first.headers.get('Pavo-Invoke-Key'), KEY);
  assert.equal(first.headers.get('X-Caller'), 'one');
  assert.equal(sent[1].body, '{}', 'no payload is an empty object');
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
    const { body, headers } = sent[i];
    if (expected.bytes) {
      assert.equal(headers.get('Content-Type'), 'application/octet-stream', payload);
      assert.ok(ArrayBuffer.isView(body), payload);
      assert.deepEqual([...body], expected.bytes, payload);
    } else {
      assert.equal(headers.get('Content-Type'), 'application/json', payload);
      if (expected.json instanceof RegExp) assert.match(body, expected.json, payload);
      else assert.equal(body, expected.json, payload);
    }
  });
});

test('a call event from the page is sent only when well formed, and always with the bridge\'s own headers', async () => {
  const { run, sent } = page();
  const ids = '{ cmd: "x", callback: 1, error: 2';
  const cases = [
    // [detail, sent]
    [`${ids}, headers: {}, json: "{}" }`, true],
    [`${ids}, json: "{}" }`, true],
    [`${ids}, bytes: new Uint8Array([1]) }`, true],
    [`${ids}, bytes: new Uint8Array([1]), json: 7 }`, true],
    ['{ cmd: "", callback: 0, error: 4294967295, json: "" }', true],
    ['null', false],
    ['"x"', false],
    ['{ callback: 1, error: 2, json: "{}" }', false],
    ['{ cmd: 7, callback: 1, error: 2, json: "{}" }', false],
    ['{ cmd: "x", callback: "1", error: 2, json: "{}" }', false],
    ['{ cmd: "x", callback: 1.5, error: 2, json: "{}" }', false],
    ['{ cmd: "x", callback: -1, error: 2, json: "{}" }', false],
    ['{ cmd: "x", callback: 1, error: 4294967296, json: "{}" }', false],
    ['{ cmd: "x", callback: 1, error: NaN, json: "{}" }', false],
    ['{ cmd: "x", callback: 1, json: "{}" }', false],
    [`${ids}, json: {} }`, false],
    [`${ids} }`, false],
    [`${ids}, bytes: [1] }`, false],
    [`${ids}, bytes: new Uint8Array([1]).buffer }`, false],
    [`${ids}, bytes: new Uint16Array([1]) }`, false],
  ];
  for (const [detail, expected] of cases) {
    const before = sent.length;
    const notTaken = run(`document.dispatchEvent(new CustomEvent("pavo-bridge-call", { detail: ${detail}, cancelable: true }))`);
    await settle();
    assert.deepEqual([notTaken, sent.length - before], expected ? [false, 1] : [true, 0], detail);
  }

  // The page's own callbacks hear the answers to the calls it sent itself.
  run(`(() => {
    const b = window.__PAVO_INTERNALS__;
    window.answered = [];
    window.ids = [b.transformCallback((v) => { answered[answered.length] = ["ok", v]; }, true),
      b.transformCallback((v) => { answered[answered.length] = ["error", v]; }, true)];
  })()`);
  const send = (headers) => run(`document.dispatchEvent(new CustomEvent("pavo-bridge-call", { cancelable: true,
    detail: { cmd: "x", callback: ids[0], error: ids[1], headers: ${headers}, json: "{}" } }))`);
  const [callback, error] = run('ids');
  send('{ "Pavo-Invoke-Key": "forged", "pavo-callback": "9", "PAVO-ERROR": "9", "content-type": "text/html", "X-Ok": "yes" }');
  await settle();
  const forged = sent.at(-1).headers;
  assert.deepEqual(
    ['Pavo-Invoke-Key', 'Pavo-Callback', 'Pavo-Error', 'Content-Type', 'X-Ok'].map((name) => forged.get(name)),
    [KEY, String(callback), String(error), 'application/json', 'yes']);
  assert.deepEqual(plain(run('answered')), [['ok', null]]);

  // A header the platform refuses settles the call as an error, unsent.
  run(`ids[0] = __PAVO_INTERNALS__.transformCallback((v) => { answered[answered.length] = ["ok", v]; }, true);
       ids[1] = __PAVO_INTERNALS__.transformCallback((v) => { answered[answered.length] = ["error", v]; }, true);`);
  const count = sent.length;
  send('{ "bad name": "x" }');
  await settle();
  assert.equal(sent.length, count);
  assert.match(run('answered[1][1]'), /^the call's headers cannot be sent/);
});

test('after the first network failure one warning, the same call resent by message, and no more fetches', async () => {
  const { run, sent, posted, warnings, reply } = page({ answer: () => Promise.reject(new TypeError('Load failed')) });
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
  assert.equal(String(json.callback), sent[0].headers.get('Pavo-Callback'), 'the same call, resent');
  assert.deepEqual([bytes.payload, bytes.payloadKind, bytes.invokeKey], [[7, 8], 'bytes', KEY]);
  assert.deepEqual(bytes.options, { headers: {}, customProtocolIpcBlocked: true });

  // The native side answers by running a reply script in the relay's world.
  reply(json.callback, 'Pavo');
  reply(bytes.error, 'Command raw not found');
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

test('in a document without the relay calls wait for it until the document has loaded, then settle as errors', async () => {
  const { run, pageFetches, fire } = page({ relay: false });
  const calls = [
    '__PAVO_INTERNALS__.invoke("plugin:app|name")',
    '__PAVO_INTERNALS__.invoke("raw", new Uint8Array([1]))',
    '__PAVO_INTERNALS__.invoke("x", { a: 1 }, { headers: { "X-Caller": "one" } })',
    '__PAVO__.app.getName()',
    '__PAVO__.event.listen("e", () => {})',
  ];
  const before = calls.map((call) => run(call));
  for (const [i, promise] of before.entries()) {
    assert.equal(await outcome(promise), 'pending', `${calls[i]}: the relay may still come`);
  }
  fire('load');
  for (const [i, promise] of before.entries()) {
    assert.deepEqual(await outcome(promise), { reason: NOT_AVAILABLE }, calls[i]);
  }
  for (const call of calls) {
    assert.deepEqual(await outcome(run(call)), { reason: NOT_AVAILABLE }, `${call}, once loaded`);
  }
  assert.equal(run('__PAVO_EVENT_LISTENERS__.has("e", 1)'), false);
  assert.deepEqual(pageFetches, []);
});

test('calls made before the relay runs wait for it, then go in order', async () => {
  const { run, sent, startRelay } = page({ relayLater: true });
  const first = run('__PAVO_INTERNALS__.invoke("first", { n: 1 })');
  const second = run('__PAVO__.app.getName()');
  assert.equal(await outcome(first), 'pending');
  assert.equal(sent.length, 0);
  startRelay();
  assert.deepEqual(sent.map((request) => commandOf(request.url)), ['first', 'plugin:app|name']);
  assert.deepEqual(await outcome(first), { value: null });
  assert.deepEqual(await outcome(second), { value: null });
});

test('a command name with a lone surrogate is sent with U+FFFD in its place, with or without toWellFormed', async () => {
  const cases = [
    ['a\uD800b', 'a%EF%BF%BDb'],
    ['\uDC00', '%EF%BF%BD'],
    ['\uDE00\uD83D', '%EF%BF%BD%EF%BF%BD'],
    ['x\uD83D\uDE00y', 'x%F0%9F%98%80y'],
  ];
  for (const wellFormed of [true, false]) {
    const { run, sent } = page({ wellFormed });
    for (const [cmd, path] of cases) {
      const label = `${JSON.stringify(cmd)}, toWellFormed ${wellFormed ? 'present' : 'absent'}`;
      assert.deepEqual(await outcome(run(`__PAVO_INTERNALS__.invoke(${JSON.stringify(cmd)})`)), { value: null }, label);
      assert.equal(sent.at(-1).url, `ipc://localhost/${path}`, label);
    }
  }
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
  const { run, reply, warnings } = page();
  const id = run('window.seen = []; window.channel = new window.__PAVO__.core.Channel((m) => seen.push(m)); channel.id');
  for (const delivery of [{ index: 1, message: 'b' }, { index: 0, message: 'a' }, { index: 3, end: true },
    { index: 2, message: 'c' }, { index: 4, message: 'after the end' }]) {
    reply(id, delivery);
  }
  assert.deepEqual([...run('seen')], ['a', 'b', 'c']);
  assert.equal(warnings.length, 1, 'the callback is gone after the end');
});

test('the app member sends its commands', async () => {
  const { run, sent } = page();
  const names = ['getName', 'getVersion', 'getIdentifier', 'getShellVersion', 'getBundleType', 'supportsMultipleWindows'];
  for (const name of names) await run(`window.__PAVO__.app.${name}()`);
  assert.deepEqual(sent.map((s) => commandOf(s.url)), [
    'plugin:app|name', 'plugin:app|version', 'plugin:app|identifier', 'plugin:app|shell_version',
    'plugin:app|bundle_type', 'plugin:app|supports_multiple_windows',
  ]);
  assert.equal(run('window.__PAVO__.core.isPavo()'), true);
  assert.throws(() => run('"use strict"; window.__PAVO__.core = null;'), /read only/);
});

// A native side for the event commands: listen answers 1, 2, 3...; each call
// is recorded as [command, payload]. `others` answers other commands by name.
function eventPage(others = {}) {
  const calls = [];
  let next = 0;
  const p = page({
    answer: (request) => {
      const command = commandOf(request.url);
      if (others[command]) return others[command](request);
      if (!command.startsWith('plugin:event|')) return response('ok', 'application/json', 'null');
      calls.push([command, JSON.parse(request.body)]);
      const result = command === 'plugin:event|listen' ? ++next : null;
      return response('ok', 'application/json', JSON.stringify(result));
    },
  });
  const unlistened = () => calls.filter(([command]) => command === 'plugin:event|unlisten').map(([, payload]) => payload);
  return { ...p, calls, unlistened };
}

test('listeners hear what is dispatched to their identifiers, each with its own record', async () => {
  const { run, calls, deliver, warnings, reported } = eventPage();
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

  deliver('saved', { n: 1 }, [2, 1, 3]);
  assert.deepEqual(plain(run('seen')), [['b', 2, { n: 1 }], ['a', 1, { n: 1 }]]);
  assert.equal(reported.length, 1, 'a throwing handler is reported and the next one still runs');
  assert.equal(warnings.length, 1, 'listener 3 is not one of "saved": a warning, nothing else');
  assert.match(warnings[0], /no listener 3 for saved/);
});

test('unlisten and once take the listener out before anything more arrives', async () => {
  const { run, deliver, unlistened, warnings } = eventPage();
  run('window.seen = []');
  await run(`__PAVO__.event.once("ping", (e) => seen.push("once " + e.payload))`);
  const unlisten = await run(`__PAVO__.event.listen("ping", (e) => seen.push("kept " + e.payload))`);
  deliver('ping', 1, [1, 2]);
  deliver('ping', 2, [1, 2]);
  await unlisten();
  deliver('ping', 3, [2]);
  assert.deepEqual([...run('seen')], ['once 1', 'kept 1', 'kept 2']);
  await settle();
  assert.deepEqual(plain(unlistened()), [{ event: 'ping', eventId: 1 }, { event: 'ping', eventId: 2 }]);
  assert.equal(warnings.length, 2, 'the events that came after each removal only warn');
});

test('emit and emitTo send their commands; a refused listen leaves nothing behind', async () => {
  const p = page({ answer: () => response('error', 'text/plain', 'Event name must include only alphanumeric characters') });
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

test('a discarded document drops all it holds without a call per listener; one kept for going back keeps them', async () => {
  const { run, unlistened, fire } = eventPage();
  await run(`Promise.all([__PAVO__.event.listen("a", () => {}), __PAVO__.event.listen("b", () => {})])`);
  fire('pagehide', { persisted: true });
  await settle();
  assert.deepEqual(unlistened(), []);
  assert.equal(run('window.__PAVO_EVENT_LISTENERS__.has("a", 1)'), true);
  fire('pagehide', { persisted: false });
  await settle();
  // The native side forgets them once the next document shows.
  assert.deepEqual(unlistened(), []);
  assert.equal(run('window.__PAVO_EVENT_LISTENERS__.has("a", 1)'), false);
});

test('back from the back-forward cache, listeners are heard by their new native identifiers', async () => {
  const { run, calls, deliver, unlistened, fire, warnings } = eventPage();
  run('window.seen = []');
  const [unlistenA, , unlistenC] = await run(`Promise.all(["a", "b", "c"].map((name) =>
    __PAVO__.event.listen(name, (e) => seen.push([name, e.id, e.payload]))))`);
  const listens = () => calls.filter(([command]) => command === 'plugin:event|listen').length;

  fire('pageshow', { persisted: false });
  await settle();
  assert.equal(listens(), 3, 'a document shown for the first time listens once');

  fire('pagehide', { persisted: true });
  fire('pageshow', { persisted: true });
  // Unlistened while its new identifier is on the way: the late identifier is unlistened too.
  const removed = unlistenC();
  await settle();
  await removed;
  assert.equal(listens(), 6);
  const relistened = calls.filter(([command]) => command === 'plugin:event|listen').slice(3);
  assert.deepEqual(plain(relistened.map(([, payload]) => payload.event)), ['a', 'b', 'c']);

  deliver('a', 'by the new id', [4]);
  deliver('b', 'by the new id', [5]);
  deliver('a', 'by the old id', [1]);
  deliver('c', 'after its removal', [6]);
  assert.deepEqual(plain(run('seen')), [['a', 1, 'by the new id'], ['b', 2, 'by the new id']],
    'each listener is handed its page identifier');
  assert.equal(warnings.length, 2);

  await unlistenA();
  assert.deepEqual(plain(unlistened()), [{ event: 'c', eventId: 3 }, { event: 'c', eventId: 6 }, { event: 'a', eventId: 4 }]);
  assert.equal(run('__PAVO_EVENT_LISTENERS__.has("a", 1)'), false);
  assert.equal(run('__PAVO_EVENT_LISTENERS__.has("b", 2)'), true);
});
