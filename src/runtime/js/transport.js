// The bridge's transport: sends each call to the native side and hands the
// answer to the bridge's callback. First over the `ipc` scheme; after the first
// failure at the network level (a blocked scheme, a content-security policy)
// over the web view's message channel for the rest of the document.
(function () {
  "use strict";

  const bridge = window.__PAVO_INTERNALS__;
  if (!bridge || bridge.ipc) {
    return;
  }

  // Taken before any script of the page runs: a page that replaces them later
  // must not see the calls, and their keys, go by.
  const fetchOf = window.fetch.bind(window);
  const HeadersOf = window.Headers;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const warn = console.warn.bind(console);
  const isArray = Array.isArray;
  const isView = ArrayBuffer.isView;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.ipc;
  const postMessage = channel ? channel.postMessage.bind(channel) : null;

  // The reserved key of the serialisation hook: an object with a method under
  // it is sent as that method's result.
  const SERIALIZE_KEY = "__PAVO_TO_IPC_KEY__";

  // Called for every member of the payload: primitives, most of them, leave first.
  function replacer(key, value) {
    if (value === null || typeof value !== "object") {
      return value;
    }
    if (value instanceof Map) {
      return Object.fromEntries(value);
    }
    if (value instanceof Uint8Array) {
      return Array.from(value);
    }
    if (value instanceof ArrayBuffer) {
      return Array.from(new Uint8Array(value));
    }
    if (typeof value[SERIALIZE_KEY] === "function") {
      return value[SERIALIZE_KEY]();
    }
    return value;
  }

  // Bytes for an ArrayBuffer, a typed array or a plain array; JSON text for
  // anything else. Never a Blob: reading one kills the native side.
  function encode(payload) {
    if (payload instanceof ArrayBuffer) {
      return { bytes: new Uint8Array(payload.slice(0)) };
    }
    if (isView(payload)) {
      return { bytes: new Uint8Array(payload.buffer.slice(payload.byteOffset, payload.byteOffset + payload.byteLength)) };
    }
    if (isArray(payload)) {
      return { bytes: Uint8Array.from(payload) };
    }
    const text = stringify(payload, replacer);
    return { json: text === undefined ? "null" : text };
  }

  // The bridge's own headers are set by the bridge alone.
  const OWN_HEADERS = ["content-type", "pavo-callback", "pavo-error", "pavo-invoke-key"];

  function callerHeaders(options) {
    const headers = {};
    const given = options && options.headers;
    if (!given) {
      return headers;
    }
    function add(name, value) {
      if (OWN_HEADERS.indexOf(String(name).toLowerCase()) < 0) {
        headers[name] = String(value);
      }
    }
    if (given instanceof HeadersOf) {
      given.forEach(function (value, name) {
        add(name, value);
      });
    } else {
      for (const name of Object.keys(given)) {
        add(name, given[name]);
      }
    }
    return headers;
  }

  // Settles the call from the reply, in the same step that reads its body, as a
  // plain fetch would; calls `blocked` only when the request never got an
  // answer at all. A reply that cannot be read still settles the call, as its error.
  function viaProtocol(message, encoded, blocked) {
    const headers = callerHeaders(message.options);
    headers["Content-Type"] = encoded.bytes ? "application/octet-stream" : "application/json";
    headers["Pavo-Callback"] = String(message.callback);
    headers["Pavo-Error"] = String(message.error);
    headers["Pavo-Invoke-Key"] = message.invokeKey;
    return fetchOf("ipc://localhost/" + encodeURIComponent(message.cmd), {
      method: "POST",
      body: encoded.bytes ? encoded.bytes : encoded.json,
      headers: headers
    }).then(function (response) {
      const id = response.headers.get("Pavo-Response") === "ok" ? message.callback : message.error;
      const type = (response.headers.get("Content-Type") || "").split(";")[0].trim();
      function unreadable(error) {
        bridge.runCallback(message.error, String(error));
      }
      if (type === "application/octet-stream") {
        response.arrayBuffer().then(function (bytes) {
          bridge.runCallback(id, bytes);
        }, unreadable);
        return;
      }
      const json = type === "application/json";
      response.text().then(function (text) {
        let value = text;
        if (json) {
          try {
            value = parse(text);
          } catch (error) {
            unreadable(error);
            return;
          }
        }
        bridge.runCallback(id, value);
      }, unreadable);
    }, blocked);
  }

  // What most calls send as their options is written once:
  // each JSON.stringify call costs more than the text it writes here.
  const PLAIN_OPTIONS = stringify({ headers: {}, customProtocolIpcBlocked: true });

  function optionsText(options) {
    if (!options || !options.headers) {
      return PLAIN_OPTIONS;
    }
    return stringify({ headers: callerHeaders(options), customProtocolIpcBlocked: true });
  }

  // Quotes strings, remembering the last: the key never changes in a document,
  // and calls in a row tend to repeat their command.
  function quoter() {
    let last = null;
    let text = "";
    return function (value) {
      if (typeof value !== "string") {
        return stringify(value);
      }
      if (value !== last) {
        last = value;
        text = stringify(value);
      }
      return text;
    };
  }
  const quoteCommand = quoter();
  const quoteKey = quoter();

  function viaMessage(message, encoded) {
    if (!postMessage) {
      bridge.runCallback(message.error, "the page bridge has no message channel in this document");
      return;
    }
    // Bytes travel as an array of numbers and say so; JSON is the kind the
    // native side takes when none is named, and most calls send it.
    const payload = encoded.bytes
      ? stringify(Array.from(encoded.bytes)) + ',"payloadKind":"bytes"'
      : encoded.json;
    postMessage(
      "{" +
        '"cmd":' + quoteCommand(message.cmd) +
        ',"callback":' + message.callback +
        ',"error":' + message.error +
        ',"payload":' + payload +
        ',"options":' + optionsText(message.options) +
        ',"invokeKey":' + quoteKey(message.invokeKey) +
        "}"
    );
  }

  let protocolBlocked = false;

  function send(message) {
    let encoded;
    try {
      encoded = encode(message.payload);
    } catch (error) {
      bridge.runCallback(message.error, "the payload cannot be sent: " + error);
      return;
    }
    if (protocolBlocked) {
      viaMessage(message, encoded);
      return;
    }
    viaProtocol(message, encoded, function (error) {
      if (!protocolBlocked) {
        protocolBlocked = true;
        warn("[Pavo] the ipc: scheme is blocked in this document (" + error +
          "); bridge calls now go through the message channel");
      }
      viaMessage(message, encoded);
    });
  }

  bridge.ipc = send;
})();
