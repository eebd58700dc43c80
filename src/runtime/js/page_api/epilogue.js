
  // The members, in the order the page finds them listed.
  const MEMBERS = ["app", "core", "dpi", "event", "image", "menu", "mocks", "path", "tray", "webview",
    "webviewWindow", "window"];

  const api = {};
  for (const name of MEMBERS) {
    Object.defineProperty(api, name, { value: pavo.use(name), enumerable: true, writable: false, configurable: false });
  }

  Object.defineProperty(window, "__PAVO__", {
    value: api,
    enumerable: false,
    writable: false,
    configurable: false
  });
})();
