// The page bridge object, `window.__PAVO_INTERNALS__`, and the marker
// `window.isPavo`. Runs first at the start of every document of the main frame;
// the transport script, which runs next, installs the function that sends.
(function () {
  "use strict";

  if (Object.prototype.hasOwnProperty.call(window, "__PAVO_INTERNALS__")) {
    return;
  }

  // This run's key. It lives in this closure only: no property holds it and no
  // function the page can reach has it in its source text.
  const INVOKE_KEY = /*INVOKE_KEY*/ "";

  // Taken before any script of the page runs, so that a page replacing them
  // later cannot see the calls go by.
  const random = Math.random;
  const warn = console.warn.bind(console);
  const setTimeoutOf = window.setTimeout.bind(window);
  const defineProperty = Object.defineProperty;
  const freeze = Object.freeze;

  const callbacks = new Map();

  // Random rather than counted, so that a late reply meant for the document
  // before this one (same shell, new page) almost never finds a callback here.
  // They guard against mistakes, not against the page: Math.random is enough,
  // and far cheaper per call than crypto.getRandomValues.
  function newCallbackId() {
    let id;
    do {
      id = random() * 0x100000000 >>> 0;
    } while (callbacks.has(id));
    return id;
  }

  function transformCallback(callback, once) {
    const id = newCallbackId();
    callbacks.set(id, function (data) {
      if (once) {
        callbacks.delete(id);
      }
      return callback && callback(data);
    });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, data) {
    const callback = callbacks.get(id);
    if (!callback) {
      warn("[Pavo] no callback " + id + " in this document: the reply came for a page that is gone");
      return;
    }
    callback(data);
  }

  // Where the native side's answers on the message path arrive, as the script
  // `window.__PAVO_INTERNALS__.reply({"id":…,"data":…});`. The engine runs a
  // name path called with one JSON value without compiling it; the same
  // answer as runCallback(id, data) would be compiled anew for every call.
  function reply(record) {
    runCallback(record.id, record.data);
  }

  let transport = null;
  const queued = [];

  // Sends queued calls in order once the transport exists, looking every 50 ms.
  function drainWhenReady() {
    if (!transport) {
      setTimeoutOf(drainWhenReady, 50);
      return;
    }
    while (queued.length > 0) {
      transport(queued.shift());
    }
  }

  function invoke(cmd, payload, options) {
    if (payload === undefined) {
      payload = {};
    }
    return new Promise(function (resolve, reject) {
      // Whichever of the two callbacks runs first settles the call and
      // removes both.
      const callbackId = newCallbackId();
      callbacks.set(callbackId, function (result) {
        callbacks.delete(callbackId);
        callbacks.delete(errorId);
        resolve(result);
      });
      const errorId = newCallbackId();
      callbacks.set(errorId, function (error) {
        callbacks.delete(callbackId);
        callbacks.delete(errorId);
        reject(error);
      });
      const message = {
        cmd: cmd,
        callback: callbackId,
        error: errorId,
        payload: payload,
        options: options,
        invokeKey: INVOKE_KEY
      };
      if (transport) {
        transport(message);
        return;
      }
      if (queued.push(message) === 1) {
        drainWhenReady();
      }
    });
  }

  function convertFileSrc(filePath, protocol) {
    if (protocol === undefined) {
      protocol = "asset";
    }
    return protocol + "://localhost/" + encodeURIComponent(filePath);
  }

  const bridge = {
    invoke: invoke,
    transformCallback: transformCallback,
    unregisterCallback: unregisterCallback,
    runCallback: runCallback,
    convertFileSrc: convertFileSrc,
    plugins: {},
    // The shell has one window, "main", whose web view has the same label.
    metadata: freeze({
      currentWindow: freeze({ label: "main" }),
      currentWebview: freeze({ label: "main" })
    })
  };
  defineProperty(bridge, "reply", {
    value: reply,
    enumerable: false,
    writable: false,
    configurable: false
  });
  // The transport script installs `ipc` once; later assignments are ignored.
  defineProperty(bridge, "ipc", {
    get: function () {
      return transport;
    },
    set: function (send) {
      if (!transport && typeof send === "function") {
        transport = send;
      }
    },
    enumerable: true,
    configurable: false
  });
  freeze(bridge);

  defineProperty(window, "__PAVO_INTERNALS__", {
    value: bridge,
    enumerable: false,
    writable: false,
    configurable: false
  });
  defineProperty(window, "isPavo", {
    value: true,
    enumerable: false,
    writable: false,
    configurable: false
  });
})();
