// The framework core API: creates the global page API object,
// `window.__PAVO__`, with its `core`, `app` and `event` members. The services' scripts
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

  // The listener registry the events script made before this one ran.
  const registry = window.__PAVO_EVENT_LISTENERS__;

  const TargetKind = Object.freeze({
    Any: "Any",
    AnyLabel: "AnyLabel",
    Window: "Window",
    Webview: "Webview",
    WebviewWindow: "WebviewWindow"
  });

  // A label alone means every window and web view of that label.
  function eventTarget(target) {
    if (target === undefined || target === null) {
      return { kind: TargetKind.Any };
    }
    if (typeof target === "string") {
      return { kind: TargetKind.AnyLabel, label: target };
    }
    return target;
  }

  function unlisten(event, eventId) {
    const entry = registry && registry.remove(event, eventId);
    if (entry) {
      bridge.unregisterCallback(entry.handlerId);
    }
    return invoke("plugin:event|unlisten", { event: event, eventId: eventId });
  }

  // Resolves with the function that removes the listener again.
  function listen(event, handler, options) {
    if (!registry) {
      return Promise.reject("the page bridge is not available");
    }
    const target = eventTarget(options && options.target);
    const handlerId = bridge.transformCallback(handler, false);
    return invoke("plugin:event|listen", { event: event, target: target, handler: handlerId }).then(
      function (eventId) {
        registry.add(event, eventId, target, handlerId);
        return function () {
          return unlisten(event, eventId);
        };
      },
      function (error) {
        bridge.unregisterCallback(handlerId);
        throw error;
      }
    );
  }

  // Gone from the registry before the handler runs, so that the handler runs
  // once even when the native side has sent the event again meanwhile.
  function once(event, handler, options) {
    return listen(
      event,
      function (record) {
        unlisten(event, record.id).catch(function () {});
        return handler(record);
      },
      options
    );
  }

  const eventApi = Object.freeze({
    TargetKind: TargetKind,
    listen: listen,
    once: once,
    emit: function (event, payload) {
      return invoke("plugin:event|emit", { event: event, payload: payload });
    },
    emitTo: function (target, event, payload) {
      return invoke("plugin:event|emit_to", { target: eventTarget(target), event: event, payload: payload });
    }
  });

  const api = {};
  for (const [name, member] of [["core", core], ["app", app], ["event", eventApi]]) {
    Object.defineProperty(api, name, { value: member, enumerable: true, writable: false, configurable: false });
  }

  Object.defineProperty(window, "__PAVO__", {
    value: api,
    enumerable: false,
    writable: false,
    configurable: false
  });
})();
