// A way back from any page that is not the application's own: a small pill in
// the bottom-left corner with "← Retour" and the page's host and path.
(function () {
  // Filled in when the window is built, each with a JSON string literal.
  const APP_HOST = /*APP_HOST*/ "";
  const APP_URL = /*APP_URL*/ "";

  // hostname, not host: APP_HOST never carries a port, so on a development
  // port a comparison with host would put the pill on the application itself.
  if (window.location.hostname === APP_HOST) {
    return;
  }

  function mount() {
    if (document.getElementById("pavo-back-host")) {
      return;
    }
    const host = document.createElement("div");
    host.id = "pavo-back-host";
    // The reset comes first: "all" placed last would undo the positioning.
    host.style.cssText = "all:initial;position:fixed;left:12px;bottom:12px;z-index:2147483647";
    const container = typeof host.attachShadow === "function" ? host.attachShadow({ mode: "closed" }) : host;

    const wrapper = document.createElement("div");
    wrapper.style.cssText =
      "display:flex;align-items:center;gap:8px;padding:6px 10px 6px 8px;" +
      "border-radius:999px;background:rgba(23,23,23,.92);color:#fff;" +
      "font:500 12px/1.2 -apple-system,BlinkMacSystemFont,Segoe UI,sans-serif;" +
      "box-shadow:0 2px 10px rgba(0,0,0,.25)";

    const button = document.createElement("button");
    button.type = "button";
    button.textContent = "← Retour";
    button.style.cssText =
      "all:unset;cursor:pointer;padding:2px 8px;border-radius:999px;" + "background:rgba(255,255,255,.14);color:#fff;font:inherit";
    button.addEventListener("click", function () {
      if (window.history.length > 1) {
        window.history.back();
      } else {
        window.location.href = APP_URL;
      }
    });

    // Host and path only: the query carries single-use tokens that have no
    // place on screen, and the path alone tells a provider's pages apart.
    let path = window.location.pathname;
    if (path.length > 40) {
      path = path.slice(0, 39) + "…";
    }
    const label = document.createElement("span");
    label.textContent = window.location.host + path;
    label.style.cssText = "opacity:.7;font:inherit";

    wrapper.appendChild(button);
    wrapper.appendChild(label);
    container.appendChild(wrapper);
    document.documentElement.appendChild(host);
  }

  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", mount, { once: true });
  } else {
    mount();
  }
})();
