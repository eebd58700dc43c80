// `webview`: the web views the shell's windows show, one per window, named
// by its label. A `Webview` has a method for every command of the web view
// service; the ones that would change a web view are refused by the
// permission table, so their promises reject with the "not allowed" text.
member("webview", function (pavo) {
  const dpi = pavo.use("dpi");

  function send(name, payload) {
    return pavo.invoke(command("webview", name), payload);
  }

  class Webview {
    constructor(label, windowLabel) {
      if (typeof label !== "string") {
        throw new TypeError("a web view label is a string, not " + String(label));
      }
      Object.defineProperty(this, "label", { value: label, enumerable: true });
      Object.defineProperty(this, "windowLabel", {
        value: typeof windowLabel === "string" ? windowLabel : label,
        enumerable: true
      });
    }

    static create(label, options) {
      return send("create_webview", { options: Object.assign({}, options, { label: label }) });
    }

    // Its place in the window's client area, below the menu bar.
    position() {
      return send("webview_position", { label: this.label }).then(function (value) {
        return new dpi.PhysicalPosition(value.x, value.y);
      });
    }

    size() {
      return send("webview_size", { label: this.label }).then(function (value) {
        return new dpi.PhysicalSize(value.width, value.height);
      });
    }

    // Opens or closes the inspector in a development build; nothing otherwise.
    internalToggleDevtools() {
      return send("internal_toggle_devtools", { label: this.label });
    }

    clearAllBrowsingData() {
      return send("clear_all_browsing_data", { label: this.label });
    }

    print() {
      return send("print", { label: this.label });
    }

    reparent(windowLabel) {
      return send("reparent", { label: this.label, window: windowLabel });
    }

    setAutoResize(value) {
      return send("set_webview_auto_resize", { label: this.label, value: value });
    }

    setBackgroundColor(value) {
      return send("set_webview_background_color", { label: this.label, value: value });
    }

    setFocus() {
      return send("set_webview_focus", { label: this.label });
    }

    setPosition(value) {
      return send("set_webview_position", { label: this.label, value: value });
    }

    setSize(value) {
      return send("set_webview_size", { label: this.label, value: value });
    }

    setZoom(value) {
      return send("set_webview_zoom", { label: this.label, value: value });
    }

    close() {
      return send("webview_close", { label: this.label });
    }

    hide() {
      return send("webview_hide", { label: this.label });
    }

    show() {
      return send("webview_show", { label: this.label });
    }
  }

  return Object.freeze({
    Webview: Webview,
    getCurrentWebview: function () {
      return new Webview(pavo.currentWebviewLabel(), pavo.currentWindowLabel());
    },
    getAllWebviews: function () {
      return send("get_all_webviews", {}).then(function (views) {
        return views.map(function (view) {
          return new Webview(view.label, view.windowLabel);
        });
      });
    }
  });
});
