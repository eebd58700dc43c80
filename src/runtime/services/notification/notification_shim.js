// Replaces the page's `Notification` with one that goes through the page
// bridge to the desktop's notification server. Runs at document start in the
// main frame, after the bridge's scripts and before the page's own.
(function () {
  "use strict";

  // Taken once, so that a page replacing the global later cannot redirect calls.
  const bridge = window.__PAVO_INTERNALS__;

  function invoke(command, payload) {
    if (!bridge || typeof bridge.invoke !== "function") {
      return Promise.reject("the page bridge is not available");
    }
    return bridge.invoke("plugin:notification|" + command, payload);
  }

  // The page may read the permission but not set it: the setter refuses
  // unless the flag is up, and only this script raises it, around its own updates.
  let permission = "default";
  let updating = false;

  function Notification(title, options) {
    if (!new.target) {
      return new Notification(title, options);
    }
    if (options === undefined || options === null) {
      options = {};
    } else if (typeof options !== "object" && typeof options !== "function") {
      throw new TypeError("Notification options must be an object");
    }
    options.title = title;
    Object.freeze(options);
    // The outcome is not the page's to see; a refusal shows on its console.
    invoke("notify", { options: options });
  }

  function setPermission(value) {
    updating = true;
    try {
      Notification.permission = value;
    } finally {
      updating = false;
    }
  }

  // The service's "prompt" forms mean the page has not been answered yet.
  function pagePermission(answer) {
    return answer === "prompt" || answer === "prompt-with-rationale" ? "default" : answer;
  }

  Object.defineProperty(Notification, "permission", {
    enumerable: true,
    get: function () {
      return permission;
    },
    set: function (value) {
      if (!updating) {
        throw new Error("Readonly property");
      }
      permission = value;
    }
  });

  Notification.requestPermission = function () {
    return invoke("request_permission").then(function (answer) {
      setPermission(pagePermission(answer));
      return answer;
    });
  };

  Object.defineProperty(window, "Notification", {
    value: Notification,
    writable: true,
    enumerable: false,
    configurable: true
  });

  // The initial check, not awaited: the permission reads "default" until it answers.
  const check = permission !== "default"
    ? Promise.resolve(permission === "granted")
    : invoke("is_permission_granted");
  check.then(function (granted) {
    setPermission(granted === null ? "default" : granted ? "granted" : "denied");
  });
})();
