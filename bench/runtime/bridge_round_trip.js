// The page of the bridge round-trip benchmark (bridge_round_trip.py). It times
// echo calls with performance.now() and reports every sample to the driver.
// In pavo-desktop-echo it calls "plugin:echo|echo" through the page bridge; in
// bare_bridge it makes the same round trips over the raw `ipc` scheme and
// script-message channel. On "/" the calls take the protocol path; "/message"
// is served with a content-security policy that blocks the `ipc:` scheme, so
// the bridge falls back to its message path there, as it would for any page
// with such a policy.
(function () {
  "use strict";

  const settings = window.BENCH;
  const internals = window.__PAVO_INTERNALS__;
  const program = internals ? "shell" : "bare";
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

  // Replies come back through a global function, as the shell's do.
  const pending = new Map();
  let nextId = 1;
  window.__bareReply = function (message) {
    const resolve = pending.get(message.id);
    pending.delete(message.id);
    resolve(message.payload);
  };

  // Bytes travel as an array of byte values, as the bridge's message path sends them.
  function rawMessage(payload) {
    const handlers = window.webkit.messageHandlers;
    return new Promise(function (resolve) {
      const id = nextId++;
      pending.set(id, resolve);
      const text = payload instanceof Uint8Array ? JSON.stringify(Array.from(payload)) : JSON.stringify(payload);
      handlers.ipc.postMessage('{"id":' + id + ',"payload":' + text + "}");
    });
  }

  function rawMessageWithReply(payload) {
    const text = payload instanceof Uint8Array ? JSON.stringify(Array.from(payload)) : JSON.stringify(payload);
    return window.webkit.messageHandlers.ipcr.postMessage(text).then(JSON.parse);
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
        ["large", function () { return rawSchemeBytes(LARGE); }]
      ];
    }
    return [
      ["small", function () { return rawMessage(SMALL); }],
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

  // Each sample is the mean of a batch of calls made one after the other, and a
  // batch lasts at least `sampleMs`: performance.now() ticks in whole
  // milliseconds here, so a sample of one small call would be all rounding.
  // The warm-up's pace sets the batch's length.
  async function measure(name, call, warmup, count) {
    const warmupStart = performance.now();
    for (let i = 0; i < warmup; i++) {
      await call();
    }
    const perCall = Math.max((performance.now() - warmupStart) / warmup, 0.001);
    const batch = Math.max(1, Math.ceil(settings.sampleMs / perCall));
    const samples = [];
    await mark("start", name, 0);
    for (let s = 0; s < count; s++) {
      const start = performance.now();
      for (let i = 0; i < batch; i++) {
        await call();
      }
      samples.push((performance.now() - start) / batch);
    }
    await mark("end", name, batch * count);
    return { batch: batch, samples: samples };
  }

  // Tells the driver where the timed calls begin and end, so that it reads the
  // processes' CPU time there, then stays idle while it does.
  async function mark(edge, name, calls) {
    await report({ kind: "mark", program: program, phase: phase, edge: edge, name: name, calls: calls });
    await new Promise(function (resolve) {
      setTimeout(resolve, settings.markIdleMs);
    });
  }

  async function schemeBlocked() {
    try {
      await fetch("ipc://localhost/echo", { method: "POST", body: "{}" });
      return false;
    } catch (error) {
      return true;
    }
  }

  function report(body) {
    return fetch("/report", { method: "POST", body: JSON.stringify(body) });
  }

  async function run() {
    const results = {};
    for (const [name, call] of cases()) {
      let verified;
      try {
        verified = sameAsSent(name, await call());
      } catch (error) {
        await report({ kind: "failed", program: program, phase: phase, name: name, error: String(error) });
        return;
      }
      const small = name.startsWith("small");
      const measured = small
        ? await measure(name, call, settings.smallWarmup, settings.smallSamples)
        : await measure(name, call, settings.largeWarmup, settings.largeSamples);
      results[name] = { verified: verified, batch: measured.batch, samples: measured.samples };
    }
    await report({
      kind: "results",
      program: program,
      phase: phase,
      schemeBlocked: await schemeBlocked(),
      results: results
    });
    if (phase === "protocol") {
      location.href = "/message";
    }
  }

  addEventListener("load", function () {
    // Lets the load's own work settle before the first sample.
    setTimeout(run, settings.settleMs);
  });
})();
