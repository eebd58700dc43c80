// The framework core API: creates the global page API object,
// `window.__PAVO__`, with its `core` and `app` members. The services' scripts
// that run after this one add their own members to it.
(function () {
  "use strict";

  const bridge = window.__PAVO_INTERNALS__;
  if (!bridge || Object.prototype.hasOwnProperty.call(window, "__PAVO__")) {
    return;
  }

  // The serialisation hook's key: the transport sends an object with a method
  // under it as that method's result.
  const SERIALIZE_KEY = "__PAVO_TO_IPC_KEY__";

  function invoke(cmd, payload, options) {
    return bridge.invoke(cmd, payload, options);
  }

  // An ordered stream of messages from a service to this document. The page
  // passes it as a command argument; the service then delivers each message
  // as {index, message}, and a last {index, end: true}. Messages that arrive
  // out of order wait for the ones before them.
  class Channel {
    #id;
    #onmessage = function () {};
    #next = 0;
    #waiting = new Map();

    constructor(onmessage) {
      if (typeof onmessage === "function") {
        this.#onmessage = onmessage;
      }
      this.#id = bridge.transformCallback((delivery) => this.#receive(delivery), false);
    }

    get id() {
      return this.#id;
    }

    get onmessage() {
      return this.#onmessage;
    }

    set onmessage(handler) {
      this.#onmessage = handler;
    }

    #receive(delivery) {
      if (!delivery || typeof delivery.index !== "number") {
        return;
      }
      this.#waiting.set(delivery.index, delivery);
      while (this.#waiting.has(this.#next)) {
        const next = this.#waiting.get(this.#next);
        this.#waiting.delete(this.#next);
        this.#next += 1;
        if (next.end) {
          bridge.unregisterCallback(this.#id);
          return;
        }
        this.#onmessage(next.message);
      }
    }

    [SERIALIZE_KEY]() {
      return "__CHANNEL__:" + this.#id;
    }

    toJSON() {
      return this[SERIALIZE_KEY]();
    }
  }

  const core = Object.freeze({
    invoke: invoke,
    transformCallback: function (callback, once) {
      return bridge.transformCallback(callback, once);
    },
    convertFileSrc: function (filePath, protocol) {
      return bridge.convertFileSrc(filePath, protocol);
    },
    isPavo: function () {
      return window.isPavo === true;
    },
    Channel: Channel,
    SERIALIZE_TO_IPC_FN: SERIALIZE_KEY
  });

  function appCommand(command) {
    return function () {
      return invoke("plugin:app|" + command, {});
    };
  }

  const app = Object.freeze({
    getName: appCommand("name"),
    getVersion: appCommand("version"),
    getIdentifier: appCommand("identifier"),
    // The version of this desktop shell, not of the application.
    getShellVersion: appCommand("shell_version"),
    // "deb", "rpm" or "appimage"; null when the shell runs from its build tree.
    getBundleType: appCommand("bundle_type"),
    supportsMultipleWindows: appCommand("supports_multiple_windows")
  });

  const api = {};
  for (const [name, member] of [["core", core], ["app", app]]) {
    Object.defineProperty(api, name, { value: member, enumerable: true, writable: false, configurable: false });
  }

  Object.defineProperty(window, "__PAVO__", {
    value: api,
    enumerable: false,
    writable: false,
    configurable: false
  });
})();
