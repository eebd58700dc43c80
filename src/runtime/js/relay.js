// The bridge's relay: the one script that reaches the native side. It runs in
// a script world of its own, in the main frame only, so that no script of any
// page or frame can read what it holds (this run's key), replace what it calls
// (its world has built-ins of its own) or post to the native message channel
// (which exists in this world alone).
//
// The page's transport (transport.js) hands it each call through an event on
// the document; it sends the call over the `ipc` scheme, or, once the scheme
// has failed at the network level in this document, over the message channel
// (a page's content-security policy does not apply to this world's requests),
// and hands the answer back the same way.
// The native side answers message-path calls, events and channel messages by
// running `window.__PAVO_RELAY__.reply(…)` or `.dispatch(…)` in this world.
(function () {
  "use strict";

  if (Object.prototype.hasOwnProperty.call(window, "__PAVO_RELAY__")) {
    return;
  }

  // This document's key: this run's key where the permission table may grant
  // the document something, else a key that the native side answers with
  // refusals only.
  const INVOKE_KEY = /*INVOKE_KEY*/ "";
  // "message" where the shell is built to try the message path first (its
  // tests, which have no other way to reach that path: a page's
  // content-security policy does not apply to this world's requests); empty
  // for the protocol path.
  const FIRST_PATH = /*FIRST_PATH*/ "";

  const CALL_EVENT = "pavo-bridge-call";
  const READY_EVENT = "pavo-bridge-ready";
  const REPLY_EVENT = "pavo-bridge-reply";
  const EVENT_EVENT = "pavo-bridge-event";

  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.ipc;
  const postMessage = channel ? channel.postMessage.bind(channel) : null;
  const stringify = JSON.stringify;
  // A lone surrogate would make encodeURIComponent throw after the call was
  // taken, and the call would never settle: each becomes U+FFFD, as
  // toWellFormed makes it, also where the engine lacks toWellFormed.
  const wellFormed = typeof String.prototype.toWellFormed === "function"
    ? function (text) { return text.toWellFormed(); }
    : function (text) {
      return text.replace(/[\uD800-\uDBFF][\uDC00-\uDFFF]|[\uD800-\uDFFF]/g, function (units) {
        return units.length === 2 ? units : "\uFFFD";
      });
    };

  // Answers reach the page as a copy made for its world; nothing of this
  // world's is handed over.
  function toPage(type, detail) {
    document.dispatchEvent(new CustomEvent(type, { detail: detail }));
  }

  function settle(id, data) {
    toPage(REPLY_EVENT, { id: id, data: data });
  }

  // A header name is a token; a value is bytes without NUL, CR or LF.
  const HEADER_NAME = /^[!#$%&'*+.^_`|~0-9A-Za-z-]+$/;
  const HEADER_VALUE = /^[^\0\r\n\u0100-\uffff]*$/;

  function isCallbackId(value) {
    return typeof value === "number" && value >= 0 && value <= 0xffffffff && Math.floor(value) === value;
  }

  // The call as the page's transport describes it, or null for anything else:
  // the event is on the page's document, where any of its scripts may send one.
  function callOf(detail) {
    if (detail === null || typeof detail !== "object") {
      return null;
    }
    const call = {
      cmd: detail.cmd,
      callback: detail.callback,
      error: detail.error,
      json: detail.json,
      bytes: detail.bytes,
      headers: {}
    };
    if (typeof call.cmd !== "string" || !isCallbackId(call.callback) || !isCallbackId(call.error)) {
      return null;
    }
    if (call.bytes !== undefined ? !(call.bytes instanceof Uint8Array) : typeof call.json !== "string") {
      return null;
    }
    const given = detail.headers;
    if (given !== null && typeof given === "object") {
      for (const name of Object.keys(given)) {
        const lower = name.toLowerCase();
        if (lower !== "content-type" && lower !== "pavo-callback" && lower !== "pavo-error" &&
            lower !== "pavo-invoke-key") {
          call.headers[name] = String(given[name]);
        }
      }
    }
    call.cmd = wellFormed(call.cmd);
    return call;
  }

  // Settles the call from the reply, in the same step that reads its body, as a
  // plain fetch would; calls `blocked` only when the request never got an
  // answer at all. A reply that cannot be read still settles the call, as its error.
  function viaProtocol(call, blocked) {
    // A plain object, which no page reaches in this world: a Headers object
    // costs a third of a small call's time again. What fetch would refuse is
    // refused here, so that a bad header is the call's error and not taken
    // for a blocked scheme.
    // A copy, checked as it is made: the call's own headers go to the message
    // path as they came.
    const headers = {};
    for (const name in call.headers) {
      const value = call.headers[name];
      if (!HEADER_NAME.test(name) || !HEADER_VALUE.test(value)) {
        settle(call.error, "the call's headers cannot be sent: " + stringify(name) + " is not a valid header");
        return;
      }
      headers[name] = value;
    }
    headers["Content-Type"] = call.bytes ? "application/octet-stream" : "application/json";
    headers["Pavo-Callback"] = String(call.callback);
    headers["Pavo-Error"] = String(call.error);
    headers["Pavo-Invoke-Key"] = INVOKE_KEY;
    fetch("ipc://localhost/" + encodeURIComponent(call.cmd), {
      method: "POST",
      body: call.bytes ? call.bytes : call.json,
      headers: headers
    }).then(function (response) {
      const id = response.headers.get("Pavo-Response") === "ok" ? call.callback : call.error;
      const type = (response.headers.get("Content-Type") || "").split(";")[0].trim();
      function unreadable(error) {
        settle(call.error, String(error));
      }
      if (type === "application/octet-stream") {
        response.arrayBuffer().then(function (bytes) {
          settle(id, bytes);
        }, unreadable);
        return;
      }
      const json = type === "application/json";
      response.text().then(function (text) {
        let value = text;
        if (json) {
          try {
            value = JSON.parse(text);
          } catch (error) {
            unreadable(error);
            return;
          }
        }
        settle(id, value);
      }, unreadable);
    }, blocked);
  }

  // What most calls send as their options is written once.
  const PLAIN_OPTIONS = stringify({ headers: {}, customProtocolIpcBlocked: true });
  const KEY_MEMBER = ',"invokeKey":' + stringify(INVOKE_KEY) + "}";

  function optionsText(headers) {
    if (Object.keys(headers).length === 0) {
      return PLAIN_OPTIONS;
    }
    return stringify({ headers: headers, customProtocolIpcBlocked: true });
  }

  function viaMessage(call) {
    if (!postMessage) {
      settle(call.error, "the page bridge has no message channel in this document");
      return;
    }
    // Bytes travel as an array of numbers and say so; JSON is the kind the
    // native side takes when none is named, and most calls send it.
    const payload = call.bytes
      ? stringify(Array.from(call.bytes)) + ',"payloadKind":"bytes"'
      : call.json;
    // The two callbacks first: a text the native side cannot read still
    // names where its error goes.
    postMessage(
      '{"callback":' + call.callback +
        ',"error":' + call.error +
        ',"cmd":' + stringify(call.cmd) +
        ',"payload":' + payload +
        ',"options":' + optionsText(call.headers) +
        KEY_MEMBER
    );
  }

  let protocolBlocked = FIRST_PATH === "message";

  function send(call) {
    if (protocolBlocked) {
      viaMessage(call);
      return;
    }
    viaProtocol(call, function (error) {
      if (!protocolBlocked) {
        protocolBlocked = true;
        console.warn("[Pavo] the ipc: scheme is blocked in this document (" + error +
          "); bridge calls now go through the message channel");
      }
      viaMessage(call);
    });
  }

  // Registered before any script of the page runs, on the window in the
  // capture phase: the first to see a call.
  window.addEventListener(CALL_EVENT, function (event) {
    const call = callOf(event.detail);
    if (call === null) {
      return;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
    send(call);
  }, true);

  Object.defineProperty(window, "__PAVO_RELAY__", {
    value: Object.freeze({
      // A message-path answer or a channel message: {"id":…,"data":…}.
      reply: function (record) {
        settle(record.id, record.data);
      },
      // An event for some of this document's listeners.
      dispatch: function (record, ids) {
        toPage(EVENT_EVENT, { record: record, ids: ids });
      }
    }),
    enumerable: false,
    writable: false,
    configurable: false
  });
  // WebKit runs the scripts of each world at the start of a document in an
  // order of its own: calls that the page's scripts made before this one ran
  // wait until it says it is there.
  toPage(READY_EVENT, null);
})();
