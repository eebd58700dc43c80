// `mocks`: for the hosted application's own unit tests, run in a plain
// browser without the shell. They answer the page API's calls in place of the
// shell. Inside the shell they refuse: its bridge cannot be replaced.
member("mocks", function (pavo) {
  function outsideTheShell(name) {
    if (pavo.inShell) {
      throw new Error("__PAVO__.mocks." + name + " works only outside the Pavo shell: its bridge cannot be replaced");
    }
  }

  return Object.freeze({
    // Every call goes to `handler(cmd, payload, options)`; what it returns
    // (or the promise it returns) settles the call.
    mockIPC: function (handler) {
      outsideTheShell("mockIPC");
      if (typeof handler !== "function") {
        throw new TypeError("mockIPC takes a function (cmd, payload, options)");
      }
      pavo.mockState.ipc = handler;
    },
    // The windows the page sees: the current one first, then the others.
    mockWindows: function (current, ...additionalWindows) {
      outsideTheShell("mockWindows");
      const labels = [current, ...additionalWindows];
      if (!labels.every(function (label) { return typeof label === "string"; })) {
        throw new TypeError("mockWindows takes window labels");
      }
      pavo.mockState.windows = labels;
    },
    clearMocks: function () {
      outsideTheShell("clearMocks");
      pavo.mockState.ipc = null;
      pavo.mockState.windows = null;
    }
  });
});
