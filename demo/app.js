// The demo's service cards. Each calls the desktop through window.__PAVO__ the
// way the hosted application does and shows, on the card, what came back: the
// answer, or the error text exactly as the shell gave it.
(function () {
  "use strict";

  var pavo = window.__PAVO__;
  var ABSENT = "Open this page in the Pavo desktop shell: window.__PAVO__ is not here.";

  function output(card) {
    return card.querySelector("output[data-result]");
  }

  function show(card, text, state) {
    var out = output(card);
    out.textContent = text;
    out.dataset.state = state;
  }

  // Runs an action of a card; its promise gives the text to show.
  function run(card, action) {
    show(card, "…", "busy");
    Promise.resolve()
      .then(action)
      .then(
        function (text) { show(card, text, "ok"); },
        function (error) { show(card, String(error && error.message ? error.message : error), "error"); });
  }

  function field(card, name) {
    return card.querySelector("[name=" + name + "]").value;
  }

  function size(s) {
    return s.width + " × " + s.height;
  }

  function position(p) {
    return p.x + ", " + p.y;
  }

  var cards = {
    notification: {
      send: function (card) {
        return pavo.notification.isPermissionGranted().then(function (granted) {
          if (!granted) {
            throw "Notifications are not allowed: ask for permission first.";
          }
          var title = field(card, "title");
          pavo.notification.sendNotification({ title: title, body: field(card, "body") });
          return "Sent “" + title + "”.";
        });
      },
      permission: function () {
        return pavo.notification.requestPermission().then(function (answer) {
          return "Permission: " + answer + ".";
        });
      }
    },

    opener: {
      open: function (card) {
        var url = field(card, "url");
        return pavo.opener.openUrl(url).then(function () { return "Opened " + url + " outside the window."; });
      },
      refused: function () {
        return pavo.opener.openUrl("file:///etc/hosts").then(function () { return "Opened (unexpected)."; });
      }
    },

    app: {
      about: function () {
        var app = pavo.app;
        return Promise.all([app.getName(), app.getVersion(), app.getIdentifier()]).then(function (values) {
          return values[0] + " " + values[1] + " (" + values[2] + ")";
        });
      }
    },

    events: {
      emit: function (card) {
        card.sent = (card.sent || 0) + 1;
        return pavo.event.emit("demo-ping", { count: card.sent }).then(function () {
          return "Emitted demo-ping #" + card.sent + ".";
        });
      }
    },

    download: {
      save: function () {
        var text = "Pavo demo export\nMade in the page at " + new Date().toISOString() + "\n";
        var link = document.createElement("a");
        link.href = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
        link.download = "pavo-demo.txt";
        document.body.appendChild(link);
        link.click();
        link.remove();
        return "Saved pavo-demo.txt into your download folder.";
      },
      reveal: function () {
        return pavo.path.downloadDir().then(function (folder) {
          var file = folder + "/pavo-demo.txt";
          return pavo.opener.revealItemInDir(file).then(function () { return "Shown in the file manager: " + file; });
        });
      }
    }
  };

  // The window card keeps itself up to date from the window's own events.
  function watch_window(card) {
    var win = pavo.window.getCurrentWindow();
    var facts = {};
    function paint() {
      var lines = ["size", "position", "scale", "monitor", "theme"].map(function (name) {
        return name + ": " + (name in facts ? facts[name] : "…");
      });
      show(card, lines.join("\n"), "ok");
    }
    function note(name, promise, format) {
      return promise.then(function (value) { facts[name] = format(value); paint(); });
    }
    function refresh() {
      return Promise.all([
        note("size", win.innerSize(), size),
        note("position", win.outerPosition(), position),
        note("scale", win.scaleFactor(), String),
        note("monitor", win.currentMonitor(), function (m) {
          return m ? (m.name || "unnamed") + ", " + size(m.size) : "none";
        }),
        note("theme", win.theme(), function (t) { return t || "unknown"; })
      ]);
    }
    refresh().catch(function (error) { show(card, String(error), "error"); });
    pavo.event.listen("pavo://resize", function (e) { facts.size = size(e.payload); paint(); });
    pavo.event.listen("pavo://move", function (e) { facts.position = position(e.payload); paint(); });
    pavo.event.listen("pavo://theme-changed", function (e) { facts.theme = e.payload; paint(); });
  }

  // The page's own context menu on the card's area, built once; the item the
  // user picks comes back to the menu's action.
  function offer_context_menu(card) {
    var m = pavo.menu;
    var choices = [["reply", "Reply"], ["forward", "Forward"], ["archive", "Archive"]];
    var names = {};
    var made = Promise.all(choices.map(function (choice) {
      names[choice[0]] = choice[1];
      return m.MenuItem.new({ id: choice[0], text: choice[1] });
    })).then(function (items) {
      return m.Menu.new({ items: items, action: function (id) { show(card, "Picked “" + names[id] + "”.", "ok"); } });
    });
    made.catch(function (error) { show(card, String(error), "error"); });
    card.querySelector("[data-menu-area]").addEventListener("contextmenu", function (event) {
      event.preventDefault();
      made.then(function (menu) { return menu.popup({ x: event.clientX, y: event.clientY }); })
        .catch(function (error) { show(card, String(error), "error"); });
    });
  }

  function listen_for_pings(card) {
    var heard = card.querySelector("output[data-heard]");
    pavo.event.listen("demo-ping", function (e) {
      heard.textContent = "Heard demo-ping #" + e.payload.count + " (listener " + e.id + ").";
      heard.dataset.state = "ok";
    });
  }

  // The provider-like page is another origin: the permission table refuses it
  // every call, and its card lists the refusals.
  var refusedCalls = [
    ["app.getName()", function () { return pavo.app.getName(); }],
    ["notification.isPermissionGranted()", function () { return pavo.notification.isPermissionGranted(); }],
    ["opener.openUrl(…)", function () { return pavo.opener.openUrl("https://example.com/"); }],
    ["window.innerSize()", function () { return pavo.window.getCurrentWindow().innerSize(); }],
    ["event.emit(…)", function () { return pavo.event.emit("demo-ping", { count: 0 }); }]
  ];

  function try_all(card) {
    var list = card.querySelector("ul");
    list.textContent = "";
    return Promise.all(refusedCalls.map(function (call) {
      var item = document.createElement("li");
      item.textContent = call[0] + " → …";
      list.appendChild(item);
      return Promise.resolve().then(call[1]).then(
        function (value) { item.textContent = call[0] + " → allowed: " + JSON.stringify(value); },
        function (error) { item.textContent = call[0] + " → refused: " + String(error); item.dataset.state = "error"; });
    })).then(function () { return "Done: each answer is on its line."; });
  }

  function start() {
    var all = document.querySelectorAll("[data-card]");
    all.forEach(function (card) {
      if (!pavo) {
        show(card, ABSENT, "absent");
        card.querySelectorAll("button").forEach(function (button) { button.disabled = true; });
        return;
      }
      var kind = card.dataset.card;
      card.querySelectorAll("button[data-action]").forEach(function (button) {
        button.addEventListener("click", function () {
          var action = kind === "refusals" ? try_all : cards[kind][button.dataset.action];
          run(card, function () { return action(card); });
        });
      });
      if (kind === "window") {
        watch_window(card);
      } else if (kind === "events") {
        listen_for_pings(card);
      } else if (kind === "menu") {
        offer_context_menu(card);
      }
    });
  }

  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", start);
  } else {
    start();
  }
})();
