// `webviewWindow`: a window and the one web view that fills it, as one
// object. It is a `Window`, with the web view's own methods besides; where
// both have a method of one name (close, show, setSize, ...), the window's is
// the one it has.
member("webviewWindow", function (pavo) {
  const { Window } = pavo.use("window");
  const { Webview } = pavo.use("webview");

  class WebviewWindow extends Window {
    static create(label, options) {
      return pavo.invoke(command("webview", "create_webview_window"),
        { options: Object.assign({}, options, { label: label }) });
    }
  }

  for (const name of Object.getOwnPropertyNames(Webview.prototype)) {
    if (name === "constructor" || name in WebviewWindow.prototype) {
      continue;
    }
    Object.defineProperty(WebviewWindow.prototype, name, Object.getOwnPropertyDescriptor(Webview.prototype, name));
  }

  return Object.freeze({
    WebviewWindow: WebviewWindow,
    getCurrentWebviewWindow: function () {
      return new WebviewWindow(pavo.currentWindowLabel());
    },
    getAllWebviewWindows: function () {
      return pavo.invoke(command("window", "get_all_windows"), {}).then(function (labels) {
        return labels.map(function (label) {
          return new WebviewWindow(label);
        });
      });
    }
  });
});
