// `path`: the desktop's folders by name, and path texts computed as POSIX
// systems read them. Nothing here touches the files a path names.
member("path", function (pavo) {
  function send(name, payload) {
    return pavo.invoke(command("path", name), payload);
  }

  const BaseDirectory = Object.freeze({
    Audio: "audio",
    Cache: "cache",
    Config: "config",
    Data: "data",
    LocalData: "localData",
    Document: "document",
    Download: "download",
    Picture: "picture",
    Public: "public",
    Video: "video",
    Resource: "resource",
    Temp: "temp",
    AppConfig: "appConfig",
    AppData: "appData",
    AppLocalData: "appLocalData",
    AppCache: "appCache",
    AppLog: "appLog",
    Desktop: "desktop",
    Executable: "executable",
    Font: "font",
    Home: "home",
    Runtime: "runtime",
    Template: "template"
  });

  function resolveDirectory(directory, path) {
    return send("resolve_directory", path === undefined ? { directory: directory } : { directory: directory, path: path });
  }

  const api = {
    BaseDirectory: BaseDirectory,
    sep: "/",
    delimiter: ":",
    resolveDirectory: resolveDirectory,
    // A path inside the program's installed data folder.
    resolveResource: function (path) {
      return resolveDirectory(BaseDirectory.Resource, path);
    },
    resolve: function (...paths) {
      return send("resolve", { paths: paths });
    },
    normalize: function (path) {
      return send("normalize", { path: path });
    },
    join: function (...paths) {
      return send("join", { paths: paths });
    },
    dirname: function (path) {
      return send("dirname", { path: path });
    },
    extname: function (path) {
      return send("extname", { path: path });
    },
    basename: function (path, ext) {
      return send("basename", ext === undefined ? { path: path } : { path: path, ext: ext });
    },
    isAbsolute: function (path) {
      return send("is_absolute", { path: path });
    }
  };

  // One function per folder: audioDir(), appConfigDir(), ...
  for (const directory of Object.values(BaseDirectory)) {
    api[directory + "Dir"] = function () {
      return resolveDirectory(directory);
    };
  }

  return Object.freeze(api);
});
