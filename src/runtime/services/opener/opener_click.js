// The opener's click handler: a click on a link that asks for a new tab, or
// one made with Control or Shift held, opens web, mail and telephone links
// with the system's handlers, through the bridge's open_url command. It
// listens on `window` in the bubbling phase, so the shell's new-tab rewrite
// (capture phase, on `document`) has had its turn: a click it claimed arrives
// here already cancelled and is left alone.
(function () {
  "use strict";

  const bridge = window.__PAVO_INTERNALS__;
  if (!bridge || typeof bridge.invoke !== "function") {
    return;
  }

  // Taken before any script of the page runs, so that a page replacing them
  // cannot change which links are sent.
  const Anchor = window.HTMLAnchorElement;
  const invoke = bridge.invoke;
  const OPENED_OUTSIDE = ["http:", "https:", "mailto:", "tel:"];

  window.addEventListener("click", function (event) {
    // Meta and Alt are the Command and Option keys of other desktops.
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) {
      return;
    }
    // The composed path reaches into open shadow trees, where the target
    // seen from the document (the shadow host) does not.
    const path = typeof event.composedPath === "function" ? event.composedPath() : [];
    const link = path.find(function (node) {
      return node instanceof Anchor;
    });
    if (!link || !link.hasAttribute("href")) {
      return;
    }
    if (link.target !== "_blank" && !event.ctrlKey && !event.shiftKey) {
      return;
    }
    if (OPENED_OUTSIDE.indexOf(link.protocol) === -1) {
      return;
    }
    event.preventDefault();
    // A refusal (a page whose origin may not open URLs) has nothing to show:
    // the click was a request to leave the window, and nothing opens.
    invoke("plugin:opener|open_url", { url: link.href }).catch(function () {});
  });
})();
