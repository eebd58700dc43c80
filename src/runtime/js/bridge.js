// The page bridge object, `window.__PAVO_INTERNALS__`, and the marker
// `window.isPavo`. Runs first at the start of every document of the main frame;
// the transport script, which runs next, installs the function that sends.
//
// Nothing here holds the run's key: the relay, in a script world of its own
// that no page script reaches, adds it to each call (relay.js).
(function () {
  "use strict";

  if (Object.prototype.hasOwnProperty.call(window, "__PAVO_INTERNALS__")) {
    return;
  }

  // Taken before any script of the page runs, and called without looking
  // anything up on the page's prototypes, so that a page replacing them later
  // (Map.prototype.get, Promise, console.warn) cannot see the calls and their
  // answers go by or stop them.
  const uncurry = Function.prototype.bind.bind(Function.prototype.call);
  const mapGet = uncurry(Map.prototype.get);
  const mapSet = uncurry(Map.prototype.set);
  const mapHas = uncurry(Map.prototype.has);
  const mapDelete = uncurry(Map.prototype.delete);
  const arrayPush = uncurry(Array.prototype.push);
  const arrayShift = uncurry(Array.prototype.shift);
  const MapOf = Map;
  const PromiseOf = Promise;
  const random = Math.random;
  const warn = console.warn.bind(console);
  const setTimeoutOf = window.setTimeout.bind(window);
  const defineProperty = Object.defineProperty;
  const freeze = Object.freeze;

  const callbacks = new MapOf();

  // Random rather than counted, so that a late reply meant for the document
  // before this one almost never finds a callback here (the native side drops
  // those already). They guard against mistakes, not against the page.
  function newCallbackId() {
    let id;
    do {
      id = random() * 0x100000000 >>> 0;
    } while (mapHas(callbacks, id));
    return id;
  }

  function transformCallback(callback, once) {
    const id = newCallbackId();
    mapSet(callbacks, id, function (data) {
      if (once) {
        mapDelete(callbacks, id);
      }
      return callback && callback(data);
    });
    return id;
  }

  function unregisterCallback(id) {
    mapDelete(callbacks, id);
  }

  function runCallback(id, data) {
    const callback = mapGet(callbacks, id);
    if (!callback) {
      warn("[Pavo] no callback " + id + " in this document: the reply came for a page that is gone");
      return;
    }
    callback(data);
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
      transport(arrayShift(queued));
    }
  }

  function invoke(cmd, payload, options) {
    if (payload === undefined) {
      payload = {};
    }
    return new PromiseOf(function (resolve, reject) {
      // Whichever of the two callbacks runs first settles the call and
      // removes both.
      const callbackId = newCallbackId();
      mapSet(callbacks, callbackId, function (result) {
        mapDelete(callbacks, callbackId);
        mapDelete(callbacks, errorId);
        resolve(result);
      });
      const errorId = newCallbackId();
      mapSet(callbacks, errorId, function (error) {
        mapDelete(callbacks, callbackId);
        mapDelete(callbacks, errorId);
        reject(error);
      });
      const message = {
        __proto__: null,
        cmd: cmd,
        callback: callbackId,
        error: errorId,
        payload: payload,
        options: options
      };
      if (transport) {
        transport(message);
        return;
      }
      if (arrayPush(queued, message) === 1) {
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
