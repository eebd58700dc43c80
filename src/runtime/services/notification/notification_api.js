// The `notification` member of the global page API. Showing and permission go
// through the page's `Notification` (the service's shim); the rest are the
// service's other commands, which this platform does not have, so they reject.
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
  if (Object.prototype.hasOwnProperty.call(api, "notification")) {
    return;
  }

  // Taken once, so that a page replacing the global later cannot redirect calls.
  const bridge = window[BRIDGE_GLOBAL];

  function invoke(command, payload) {
    if (!bridge || typeof bridge.invoke !== "function") {
      return Promise.reject("the page bridge is not available");
    }
    return bridge.invoke("plugin:notification|" + command, payload);
  }

  // Looked up at each call: the shim replaces `Notification` after this script.
  function PageNotification() {
    return window.Notification;
  }

  function listen(event, callback) {
    const Channel = api.core && api.core.Channel;
    if (typeof Channel !== "function") {
      return Promise.reject("the page bridge is not available");
    }
    return invoke("register_listener", { event: event, handler: new Channel(callback) });
  }

  const notification = Object.freeze({
    sendNotification: function (options) {
      const Notification = PageNotification();
      if (typeof options === "string") {
        new Notification(options);
      } else {
        new Notification(options.title, options);
      }
    },
    requestPermission: function () {
      return PageNotification().requestPermission();
    },
    isPermissionGranted: function () {
      const permission = PageNotification().permission;
      if (permission !== "default") {
        return Promise.resolve(permission === "granted");
      }
      return invoke("is_permission_granted");
    },
    registerActionTypes: function (types) {
      return invoke("register_action_types", { types: types });
    },
    pending: function () {
      return invoke("get_pending");
    },
    cancel: function (notifications) {
      return invoke("cancel", { notifications: notifications });
    },
    cancelAll: function () {
      return invoke("cancel");
    },
    active: function () {
      return invoke("get_active");
    },
    removeActive: function (notifications) {
      return invoke("remove_active", { notifications: notifications });
    },
    removeAllActive: function () {
      return invoke("remove_active");
    },
    createChannel: function (channel) {
      return invoke("create_channel", Object.assign({}, channel));
    },
    removeChannel: function (id) {
      return invoke("delete_channel", { id: id });
    },
    // Refused like the other functions this platform lacks: "Command list_channels not found".
    channels: function () {
      return invoke("list_channels");
    },
    onNotificationReceived: function (callback) {
      return listen("notification", callback);
    },
    onAction: function (callback) {
      return listen("actionPerformed", callback);
    }
  });

  Object.defineProperty(api, "notification", {
    value: notification,
    enumerable: true,
    writable: false,
    configurable: false
  });
})();
