// `tray`: a tray icon. Empty until a tray service has its page API; this
// shell registers none.
member("tray", function () {
  return Object.freeze({});
});
