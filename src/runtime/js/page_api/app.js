// `app`: the application's identity and how this shell was built.
member("app", function (pavo) {
  function appCommand(name) {
    return function () {
      return pavo.invoke(command("app", name), {});
    };
  }

  return Object.freeze({
    getName: appCommand("name"),
    getVersion: appCommand("version"),
    getIdentifier: appCommand("identifier"),
    // The version of this desktop shell, not of the application.
    getShellVersion: appCommand("shell_version"),
    // "deb", "rpm" or "appimage"; null when the shell runs from its build tree.
    getBundleType: appCommand("bundle_type"),
    supportsMultipleWindows: appCommand("supports_multiple_windows")
  });
});
