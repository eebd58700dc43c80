// The bridge's transport, page side: encodes each call and hands it to the
// relay (relay.js), which alone reaches the native side; hands the relay's
// answers to the bridge's callbacks. The two meet through events on the
// document, the one thing a page's script world and the relay's share: a
// frame of another document has a document of its own, where no relay listens.
(function () {
  "use strict";

  const bridge = window.__PAVO_INTERNALS__;
  if (!bridge || bridge.ipc) {
    return;
  }

  // The names the relay listens and answers on.
  const CALL_EVENT = "pavo-bridge-call";
  const REPLY_EVENT = "pavo-bridge-reply";
  const READY_EVENT = "pavo-bridge-ready";

  // Taken before any script of the page runs, and called without looking
  // anything up on the page's prototypes.
  const uncurry = Function.prototype.bind.bind(Function.prototype.call);
  const dispatchEventOf = uncurry(EventTarget.prototype.dispatchEvent);
  const addEventListenerOf = uncurry(EventTarget.prototype.addEventListener);
  const detailOf = uncurry(Object.getOwnPropertyDescriptor(CustomEvent.prototype, "detail").get);
  const CustomEventOf = window.CustomEvent;
  const HeadersOf = window.Headers;
  const Uint8ArrayOf = Uint8Array;
  const ArrayBufferOf = ArrayBuffer;
  const MapOf = Map;
  const stringify = JSON.stringify;
  const objectKeys = Object.keys;
  const fromEntries = Object.fromEntries;
  const arrayFrom = Array.from;
  const arrayPush = uncurry(Array.prototype.push);
  const arrayShift = uncurry(Array.prototype.shift);
  const isArray = Array.isArray;
  const isView = ArrayBuffer.isView;
  const lowerCase = uncurry(String.prototype.toLowerCase);
  const headersForEach = uncurry(HeadersOf.prototype.forEach);
  const runCallback = bridge.runCallback;
  const doc = document;

  // The reserved key of the serialisation hook: an object with a method under
  // it is sent as that method's result.
  const SERIALIZE_KEY = "__PAVO_TO_IPC_KEY__";

  // Called for every member of the payload: primitives, most of them, leave first.
  function replacer(key, value) {
    if (value === null || typeof value !== "object") {
      return value;
    }
    if (value instanceof MapOf) {
      return fromEntries(value);
    }
    if (value instanceof Uint8ArrayOf) {
      return arrayFrom(value);
    }
    if (value instanceof ArrayBufferOf) {
      return arrayFrom(new Uint8ArrayOf(value));
    }
    if (typeof value[SERIALIZE_KEY] === "function") {
      return value[SERIALIZE_KEY]();
    }
    return value;
  }

  // Bytes for an ArrayBuffer, a typed array or a plain array; JSON text for
  // anything else. Never a Blob: the native side cannot read one.
  function encode(payload) {
    if (payload instanceof ArrayBufferOf) {
      return { __proto__: null, bytes: new Uint8ArrayOf(payload.slice(0)) };
    }
    if (isView(payload)) {
      return {
        __proto__: null,
        bytes: new Uint8ArrayOf(payload.buffer.slice(payload.byteOffset, payload.byteOffset + payload.byteLength))
      };
    }
    if (isArray(payload)) {
      return { __proto__: null, bytes: Uint8ArrayOf.from(payload) };
    }
    const text = stringify(payload, replacer);
    return { __proto__: null, json: text === undefined ? "null" : text };
  }

  // The bridge's own headers are set by the relay alone.
  const OWN_HEADERS = { __proto__: null, "content-type": 1, "pavo-callback": 1, "pavo-error": 1, "pavo-invoke-key": 1 };

  function callerHeaders(options) {
    // No prototype: a setter the page put on Object.prototype would take the header.
    const headers = { __proto__: null };
    const given = options && options.headers;
    if (!given) {
      return headers;
    }
    function add(name, value) {
      name = String(name);
      if (!OWN_HEADERS[lowerCase(name)]) {
        headers[name] = String(value);
      }
    }
    if (given instanceof HeadersOf) {
      headersForEach(given, function (value, name) {
        add(name, value);
      });
    } else {
      for (const name of objectKeys(given)) {
        add(name, given[name]);
      }
    }
    return headers;
  }

  // The relay's answers: one per call, to the result or the error callback.
  addEventListenerOf(doc, REPLY_EVENT, function (event) {
    const reply = detailOf(event);
    if (reply !== null && typeof reply === "object" && typeof reply.id === "number") {
      runCallback(reply.id, reply.data);
    }
  });

  // Calls made before the relay has said it is there (WebKit runs the two
  // worlds' scripts in an order of its own) wait for it; a document that has
  // none by the time it has loaded gets an answer all the same.
  let relayReady = false;
  let relayMissing = false;
  const waiting = [];

  function toRelay(message, detail) {
    // The relay takes the call by cancelling the event.
    const event = new CustomEventOf(CALL_EVENT, { __proto__: null, detail: detail, cancelable: true });
    if (!dispatchEventOf(doc, event)) {
      return;
    }
    if (relayReady || relayMissing) {
      runCallback(message.error, "the page bridge is not available in this document");
      return;
    }
    arrayPush(waiting, { __proto__: null, message: message, detail: detail });
  }

  addEventListenerOf(doc, READY_EVENT, function () {
    relayReady = true;
    while (waiting.length > 0) {
      const call = arrayShift(waiting);
      toRelay(call.message, call.detail);
    }
  });
  addEventListenerOf(window, "load", function () {
    relayMissing = true;
    while (waiting.length > 0) {
      runCallback(arrayShift(waiting).message.error, "the page bridge is not available in this document");
    }
  });

  function send(message) {
    let detail;
    try {
      const encoded = encode(message.payload);
      const cmd = String(message.cmd);
      const headers = callerHeaders(message.options);
      // Made whole: a member added later would go through any setter the page
      // put on Object.prototype, and the relay would refuse the call.
      detail = encoded.bytes
        ? { cmd: cmd, callback: message.callback, error: message.error, headers: headers, bytes: encoded.bytes }
        : { cmd: cmd, callback: message.callback, error: message.error, headers: headers, json: encoded.json };
    } catch (error) {
      runCallback(message.error, "the payload cannot be sent: " + error);
      return;
    }
    toRelay(message, detail);
  }

  bridge.ipc = send;
})();
