// The framework core API: creates the global page API object that the
// service members extend. It cannot be replaced or redefined by the page.
(function () {
  "use strict";
  if (Object.prototype.hasOwnProperty.call(window, "__PAVO__")) {
    return;
  }
  Object.defineProperty(window, "__PAVO__", {
    value: {},
    enumerable: false,
    writable: false,
    configurable: false
  });
})();
