// The page of the bridge round-trip benchmark (bridge_round_trip.py). It runs
// bursts of echo calls when the driver says so, times each burst with
// performance.now() and reports it.
// In pavo-desktop-echo it calls "plugin:echo|echo" through the page bridge; in
// bare_bridge it makes the same round trips over the raw `ipc` scheme and
// script-message channel, and once more through the bridge's own page scripts
// over those raw mechanisms (what the page side alone costs). On "/" the
// bridge's calls take the protocol path; both programs send those of
// "/message" by the message path from the first, as the shell's test build
// does for the application's pages there.
(function () {
  "use strict";

  const settings = window.BENCH;
  // The driver opens bare_bridge on "/?program=bare". Looking for its raw
  // channels would not do: the shell's page world has no
  // window.webkit.messageHandlers at all. Both programs have a bridge object:
  // bare_bridge sets up the bridge's page scripts as the shell does.
  const program = new URLSearchParams(location.search).get("program") === "bare" ? "bare" : "shell";
  const handlers = program === "bare" ? window.webkit.messageHandlers : null;
  const internals = window.__PAVO_INTERNALS__;
  const phase = location.pathname === "/message" ? "message" : "protocol";

  const SMALL = { id: 42, name: "pavo", tags: ["bridge", "bench"], nested: { ok: true, ratio: 0.5 } };
  const LARGE = new Uint8Array(settings.largeBytes);
  for (let i = 0; i < LARGE.length; i++) {
    LARGE[i] = (i * 31 + 7) & 255;
  }

  function throughBridge(payload) {
    return internals.invoke("plugin:echo|echo", payload);
  }

  function rawSchemeJson(payload) {
    return fetch("ipc://localhost/echo", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(payload)
    }).then(function (response) {
      return response.text();
    }).then(JSON.parse);
  }

  function rawSchemeBytes(bytes) {
    return fetch("ipc://localhost/echo", {
      method: "POST",
      headers: { "Content-Type": "application/octet-stream" },
      body: bytes
    }).then(function (response) {
      return response.arrayBuffer();
    });
  }

  // Replies come back through a global function, as the shell's do. A bridge
  // message comes back whole and goes to the bridge's result callback.
  const pending = new Map();
  let nextId = 1;
  window.__bareReply = function (message) {
    if (message.cmd !== undefined) {
      internals.runCallback(message.callback, message.payload);
      return;
    }
    const resolve = pending.get(message.id);
    pending.delete(message.id);
    resolve(message.payload);
  };

  // The bridge's page scripts over the raw mechanisms: bare_bridge's scheme
  // handler sends no outcome header, so on the protocol path the bridge
  // settles every call through its error callback, with the echoed value.
  function bridgeScriptsOnly(payload) {
    return internals.invoke("plugin:echo|echo", payload).catch(function (value) {
      return value;
    });
  }

  // Bytes travel as an array of byte values, as the bridge's message path sends them.
  function rawMessage(payload) {
    return new Promise(function (resolve) {
      const id = nextId++;
      pending.set(id, resolve);
      const text = payload instanceof Uint8Array ? JSON.stringify(Array.from(payload)) : JSON.stringify(payload);
      handlers.raw.postMessage('{"id":' + id + ',"payload":' + text + "}");
    });
  }

  function rawMessageWithReply(payload) {
    const text = payload instanceof Uint8Array ? JSON.stringify(Array.from(payload)) : JSON.stringify(payload);
    return handlers.ipcr.postMessage(text).then(JSON.parse);
  }

  function cases() {
    if (program === "shell") {
      return [
        ["small", function () { return throughBridge(SMALL); }],
        ["large", function () { return throughBridge(LARGE); }]
      ];
    }
    if (phase === "protocol") {
      return [
        ["small", function () { return rawSchemeJson(SMALL); }],
        ["large", function () { return rawSchemeBytes(LARGE); }],
        ["small-bridge-scripts", function () { return bridgeScriptsOnly(SMALL); }]
      ];
    }
    return [
      ["small", function () { return rawMessage(SMALL); }],
      ["small-bridge-scripts", function () { return bridgeScriptsOnly(SMALL); }],
      ["large", function () { return rawMessage(LARGE); }],
      ["small-with-reply", function () { return rawMessageWithReply(SMALL); }],
      ["large-with-reply", function () { return rawMessageWithReply(LARGE); }]
    ];
  }

  // Members in byte order: the native side keeps objects sorted by name.
  function canonical(value) {
    if (Array.isArray(value)) {
      return value.map(canonical);
    }
    if (value !== null && typeof value === "object") {
      const sorted = {};
      for (const name of Object.keys(value).sort()) {
        sorted[name] = canonical(value[name]);
      }
      return sorted;
    }
    return value;
  }

  function sameAsSent(name, value) {
    if (name.startsWith("small")) {
      return JSON.stringify(canonical(value)) === JSON.stringify(canonical(SMALL));
    }
    const bytes = value instanceof ArrayBuffer ? new Uint8Array(value) : value;
    if (!bytes || bytes.length !== LARGE.length) {
      return false;
    }
    for (let i = 0; i < LARGE.length; i++) {
      if (bytes[i] !== LARGE[i]) {
        return false;
      }
    }
    return true;
  }

  // Runs the bursts the driver hands out, one at a time, until it says the
  // phase is over. Between bursts the page waits on the driver's answer, so
  // that the other program runs alone.
  async function serve(table) {
    for (;;) {
      const response = await fetch("/turn?program=" + program + "&phase=" + phase);
      const turn = await response.json();
      if (turn.next === "message") {
        location.href = "/message" + location.search;
        return;
      }
      if (turn.next === "stop") {
        return;
      }
      const call = table.get(turn.case);
      const start = performance.now();
      for (let i = 0; i < turn.calls; i++) {
        await call();
      }
      const ms = performance.now() - start;
      await report({ kind: "burst", program: program, phase: phase, name: turn.case, calls: turn.calls, ms: ms });
    }
  }

  // The path the bridge's calls take in this document, told by how an answer
  // comes back: the shell sends bytes back as bytes over the scheme and as an
  // array of their values by message; bare_bridge's scheme handler sends no
  // outcome header, so there the bridge takes the answer for an error, while
  // its message channel answers to the result callback.
  async function bridgePath() {
    if (program === "shell") {
      const value = await internals.invoke("plugin:echo|echo", new Uint8Array([1, 2, 3]));
      return value instanceof ArrayBuffer ? "protocol" : "message";
    }
    try {
      await internals.invoke("plugin:echo|echo", SMALL);
      return "message";
    } catch (error) {
      return "protocol";
    }
  }

  function report(body) {
    return fetch("/report", { method: "POST", body: JSON.stringify(body) });
  }

  // Checks each case's answer and the bridge's path once, then serves bursts.
  async function run() {
    const table = new Map(cases());
    const verified = {};
    let path;
    let step;
    try {
      for (const [name, call] of table) {
        step = name;
        verified[name] = sameAsSent(name, await call());
      }
      step = "bridge path";
      path = await bridgePath();
    } catch (error) {
      await report({ kind: "failed", program: program, phase: phase, name: step, error: String(error) });
      return;
    }
    await report({ kind: "ready", program: program, phase: phase, bridgePath: path, verified: verified });
    await serve(table);
  }

  addEventListener("load", function () {
    // Lets the load's own work settle before the first sample.
    setTimeout(run, settings.settleMs);
  });
})();
