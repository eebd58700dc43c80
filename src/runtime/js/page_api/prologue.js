// The framework core API: creates the global page API object,
// `window.__PAVO__`. The build puts this prologue, one file per member and
// the epilogue together into one script; each member file registers its
// member with `member(name, factory)`. The services' scripts that run after
// this one add their own members to the object.
//
// In the shell the members call the bridge that the shell's first script
// installed. Loaded into a page without the shell (the hosted application's
// own unit tests, in a plain browser), it makes the same object over a bridge
// that only the `mocks` member can answer for.
(function () {
  "use strict";

  if (Object.prototype.hasOwnProperty.call(window, "__PAVO__")) {
    return;
  }

  // Taken once, so that a page replacing the global later cannot redirect calls.
  const shellBridge = window.__PAVO_INTERNALS__;
  const inShell = shellBridge !== undefined && shellBridge !== null;

  // What the mocks put in place of the shell, in a page without it.
  const mockState = {
    ipc: null,
    windows: null
  };

  function noShell() {
    return Promise.reject("no Pavo shell runs this page: install a fake bridge with __PAVO__.mocks.mockIPC");
  }

  // A bridge for a page without the shell: calls go to the mocks.
  function detachedBridge() {
    const callbacks = new Map();
    let nextId = 1;
    function transformCallback(callback, once) {
      const id = nextId++;
      callbacks.set(id, function (data) {
        if (once) {
          callbacks.delete(id);
        }
        return callback && callback(data);
      });
      return id;
    }
    return {
      invoke: function (cmd, payload, options) {
        if (payload === undefined) {
          payload = {};
        }
        const windows = mockState.windows;
        if (windows && cmd === "plugin:window|get_all_windows") {
          return Promise.resolve(windows.slice());
        }
        if (windows && cmd === "plugin:webview|get_all_webviews") {
          return Promise.resolve(windows.map(function (label) {
            return { label: label, windowLabel: label };
          }));
        }
        const handler = mockState.ipc;
        if (!handler) {
          return noShell();
        }
        return new Promise(function (resolve) {
          resolve(handler(cmd, payload, options));
        });
      },
      transformCallback: transformCallback,
      unregisterCallback: function (id) {
        callbacks.delete(id);
      },
      runCallback: function (id, data) {
        const callback = callbacks.get(id);
        if (callback) {
          callback(data);
        }
      },
      convertFileSrc: function (filePath, protocol) {
        return (protocol === undefined ? "asset" : protocol) + "://localhost/" + encodeURIComponent(filePath);
      },
      get metadata() {
        const label = mockState.windows ? mockState.windows[0] : "main";
        return { currentWindow: { label: label }, currentWebview: { label: label } };
      }
    };
  }

  const bridge = inShell ? shellBridge : detachedBridge();

  const factories = new Map();
  const built = new Map();

  function member(name, factory) {
    factories.set(name, factory);
  }

  // What every member factory gets: the bridge's calls, and the other members.
  const pavo = {
    inShell: inShell,
    mockState: mockState,
    invoke: function (cmd, payload, options) {
      return bridge.invoke(cmd, payload, options);
    },
    transformCallback: function (callback, once) {
      return bridge.transformCallback(callback, once);
    },
    unregisterCallback: function (id) {
      return bridge.unregisterCallback(id);
    },
    convertFileSrc: function (filePath, protocol) {
      return bridge.convertFileSrc(filePath, protocol);
    },
    currentWindowLabel: function () {
      return bridge.metadata.currentWindow.label;
    },
    currentWebviewLabel: function () {
      return bridge.metadata.currentWebview.label;
    },
    // Another member, made first when it is not made yet.
    use: function (name) {
      if (built.has(name)) {
        return built.get(name);
      }
      const factory = factories.get(name);
      if (!factory) {
        throw new Error("the page API has no member " + name);
      }
      factories.delete(name);
      const made = factory(pavo);
      built.set(name, made);
      return made;
    }
  };

  // A command's name from its service and command: "plugin:window|title".
  function command(service, name) {
    return "plugin:" + service + "|" + name;
  }

