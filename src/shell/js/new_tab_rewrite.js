// Links aimed at a new tab become navigations of this window, so that they
// reach the navigation hook instead of asking for a window that never opens.
(function () {
  document.addEventListener(
    "click",
    function (event) {
      var target = event.target;
      var link = target && typeof target.closest === "function" ? target.closest('a[target="_blank"][href]') : null;
      if (!link) {
        return;
      }
      // Propagation goes on: later listeners see the click as default-prevented.
      event.preventDefault();
      window.location.href = link.href;
    },
    true
  );
})();
