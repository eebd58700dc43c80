// The `opener` member of the global page API: opening URLs with the system's
// handlers and showing files in the file manager.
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
  if (Object.prototype.hasOwnProperty.call(api, "opener")) {
    return;
  }

  // Taken once, so that a page replacing the global later cannot redirect calls.
  const bridge = window[BRIDGE_GLOBAL];

  function invoke(command, payload) {
    if (!bridge || typeof bridge.invoke !== "function") {
      return Promise.reject("the page bridge is not available");
    }
    return bridge.invoke("plugin:opener|" + command, payload);
  }

  const opener = Object.freeze({
    // `openWith` names an application; this platform opens with the default
    // one only, and the permission table admits no other.
    openUrl: function (url, openWith) {
      return invoke("open_url", { url: url, with: openWith });
    },
    // Not admitted by the permission table: it rejects with its refusal.
    openPath: function (path, openWith) {
      return invoke("open_path", { path: path, with: openWith });
    },
    revealItemInDir: function (paths) {
      return invoke("reveal_item_in_dir", { paths: typeof paths === "string" ? [paths] : paths });
    }
  });

  Object.defineProperty(api, "opener", {
    value: opener,
    enumerable: true,
    writable: false,
    configurable: false
  });
})();
