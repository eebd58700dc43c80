// Included by every fixture page: reports what the page sees to the test's
// page server (POST /report), so that tests check the page from the inside.
(function () {
  function state() {
    var pills = document.querySelectorAll("#pavo-back-host");
    var rects = {};
    document.querySelectorAll("[data-click]").forEach(function (element) {
      var box = element.getBoundingClientRect();
      rects[element.id] = [box.left, box.top, box.width, box.height];
    });
    return {
      frame: window.top === window ? "main" : "frame",
      url: location.href,
      host: location.host,
      path: location.pathname,
      title: document.title,
      historyLength: history.length,
      innerWidth: window.innerWidth,
      innerHeight: window.innerHeight,
      pills: pills.length,
      pillShadowRootVisible: pills.length ? pills[0].shadowRoot !== null : null,
      pillChildrenVisible: pills.length ? pills[0].children.length : null,
      cookieAtStart: window.cookieAtStart === undefined ? null : window.cookieAtStart,
      rects: rects,
    };
  }

  window.report = function (kind, extra) {
    var body = Object.assign({ kind: kind }, state(), extra || {});
    return fetch("/report", { method: "POST", body: JSON.stringify(body), keepalive: true });
  };

  window.addEventListener("load", function () {
    document.querySelectorAll("[data-report]").forEach(function (element) {
      element.addEventListener("click", function () {
        window.report("state");
      });
    });
    window.report("load");
  });
  // A page restored from the back-forward cache gets no second load event.
  window.addEventListener("pageshow", function (event) {
    if (event.persisted) {
      window.report("load", { restored: true });
    }
  });
})();
