// The `windowState` member of the global page API: saving and restoring window
// geometry from the page. The commands exist although this build's permission
// table refuses them, so every call made here is rejected by the bridge.
(function () {
  "use strict";

  // The two page globals that the bridge's own scripts define before this one
  // runs. Rename them here if the bridge does.
  const BRIDGE_GLOBAL = "__PAVO_INTERNALS__";
  const PAGE_API_GLOBAL = "__PAVO__";

  const api = window[PAGE_API_GLOBAL];
  if (api === null || (typeof api !== "object" && typeof api !== "function")) {
    return;
  }
  if (Object.prototype.hasOwnProperty.call(api, "windowState")) {
    return;
  }

  // Taken once, so that a page replacing the global later cannot redirect calls.
  const bridge = window[BRIDGE_GLOBAL];

  function invoke(command, payload) {
    const target = bridge || window[BRIDGE_GLOBAL];
    if (!target || typeof target.invoke !== "function") {
      return Promise.reject("the page bridge is not available");
    }
    return target.invoke("plugin:window-state|" + command, payload);
  }

  const ALL = 63;

  function flagsOrAll(flags) {
    return flags === undefined ? ALL : flags;
  }

  const windowState = Object.freeze({
    SIZE: 1,
    POSITION: 2,
    MAXIMIZED: 4,
    VISIBLE: 8,
    DECORATIONS: 16,
    FULLSCREEN: 32,
    ALL: ALL,

    saveWindowState: function (flags) {
      return invoke("save_window_state", { flags: flagsOrAll(flags) });
    },
    restoreState: function (label, flags) {
      return invoke("restore_state", { label: label, flags: flagsOrAll(flags) });
    },
    // The calling window is the one this document lives in.
    restoreStateCurrent: function (flags) {
      const target = bridge || window[BRIDGE_GLOBAL];
      const label = target && target.metadata && target.metadata.currentWindow
        ? target.metadata.currentWindow.label
        : undefined;
      return invoke("restore_state", { label: label, flags: flagsOrAll(flags) });
    },
    filename: function () {
      return invoke("filename", {});
    }
  });

  Object.defineProperty(api, "windowState", {
    value: windowState,
    enumerable: true,
    writable: false,
    configurable: false
  });
})();
