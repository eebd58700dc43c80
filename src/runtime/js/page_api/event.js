// `event`: listening for and sending events. The native side hands an event
// to a listener through the document's listener registry, which the shell's
// events script made before this one ran. A page without the shell has no
// registry: its calls still go to the mocks, and nothing is ever dispatched.
member("event", function (pavo) {
  // Taken once, so that a page replacing the global later cannot redirect events.
  const registry = window.__PAVO_EVENT_LISTENERS__;

  const TargetKind = Object.freeze({
    Any: "Any",
    AnyLabel: "AnyLabel",
    Window: "Window",
    Webview: "Webview",
    WebviewWindow: "WebviewWindow"
  });

  function send(name, payload) {
    return pavo.invoke(command("event", name), payload);
  }

  // A label alone means every window and web view of that label.
  function eventTarget(target) {
    if (target === undefined || target === null) {
      return { kind: TargetKind.Any };
    }
    if (typeof target === "string") {
      return { kind: TargetKind.AnyLabel, label: target };
    }
    return target;
  }

  function unlisten(event, eventId) {
    const entry = registry && registry.remove(event, eventId);
    if (entry) {
      pavo.unregisterCallback(entry.handlerId);
    }
    // The native side's identifier, which differs from the page's once the
    // document has come back from the back-forward cache.
    return send("unlisten", { event: event, eventId: entry ? entry.nativeId : eventId });
  }

  // Resolves with the function that removes the listener again.
  function listen(event, handler, options) {
    if (!registry && pavo.inShell) {
      return Promise.reject("the page bridge is not available");
    }
    const target = eventTarget(options && options.target);
    const handlerId = pavo.transformCallback(handler, false);
    return send("listen", { event: event, target: target, handler: handlerId }).then(
      function (eventId) {
        if (registry) {
          registry.add(event, eventId, target, handlerId);
        }
        return function () {
          return unlisten(event, eventId);
        };
      },
      function (error) {
        pavo.unregisterCallback(handlerId);
        throw error;
      }
    );
  }

  // Gone from the registry before the handler runs, so that the handler runs
  // once even when the native side has sent the event again meanwhile.
  function once(event, handler, options) {
    return listen(
      event,
      function (record) {
        unlisten(event, record.id).catch(function () {});
        return handler(record);
      },
      options
    );
  }

  return Object.freeze({
    TargetKind: TargetKind,
    listen: listen,
    once: once,
    emit: function (event, payload) {
      return send("emit", { event: event, payload: payload });
    },
    emitTo: function (target, event, payload) {
      return send("emit_to", { target: eventTarget(target), event: event, payload: payload });
    }
  });
});
