// The page's event listener registry, `window.__PAVO_EVENT_LISTENERS__`: per
// event name, the listeners this document holds (identifier given by the
// native side, target, handler callback), and `dispatch`, which the native
// side runs to hand an event to some of them. Runs right after the bridge
// object, at the start of every document of the main frame.
(function () {
  "use strict";

  const REGISTRY_GLOBAL = "__PAVO_EVENT_LISTENERS__";
  if (Object.prototype.hasOwnProperty.call(window, REGISTRY_GLOBAL)) {
    return;
  }
  const bridge = window.__PAVO_INTERNALS__;
  if (!bridge) {
    return;
  }

  // Taken before any script of the page runs.
  const warn = console.warn.bind(console);
  const report = typeof window.reportError === "function" ? window.reportError.bind(window) : console.error.bind(console);
  const addEventListenerOf = window.addEventListener.bind(window);

  // event name -> Map(listener id -> { target, handlerId })
  const listeners = new Map();

  function add(event, id, target, handlerId) {
    let ofEvent = listeners.get(event);
    if (!ofEvent) {
      ofEvent = new Map();
      listeners.set(event, ofEvent);
    }
    ofEvent.set(id, { target: target, handlerId: handlerId });
  }

  // The removed entry, or undefined when the document holds no such listener.
  function remove(event, id) {
    const ofEvent = listeners.get(event);
    const entry = ofEvent && ofEvent.get(id);
    if (entry) {
      ofEvent.delete(id);
      if (ofEvent.size === 0) {
        listeners.delete(event);
      }
    }
    return entry;
  }

  function has(event, id) {
    const ofEvent = listeners.get(event);
    return Boolean(ofEvent && ofEvent.has(id));
  }

  // Each listener gets a record of its own, so that one handler changing it
  // changes nothing for the next; one that throws does not stop the others.
  function dispatch(record, ids) {
    const ofEvent = listeners.get(record.event);
    for (const id of ids) {
      const entry = ofEvent && ofEvent.get(id);
      if (!entry) {
        warn("[Pavo] no listener " + id + " for " + record.event + " in this document: it belonged to a page that is gone");
        continue;
      }
      try {
        bridge.runCallback(entry.handlerId, { event: record.event, id: id, payload: record.payload });
      } catch (error) {
        report(error);
      }
    }
  }

  // A document that is discarded (not kept for going back) takes its
  // listeners with it: the native side is told, so that it stops sending.
  addEventListenerOf("pagehide", function (event) {
    if (event.persisted) {
      return;
    }
    for (const [name, ofEvent] of listeners) {
      for (const [id, entry] of ofEvent) {
        bridge.unregisterCallback(entry.handlerId);
        bridge.invoke("plugin:event|unlisten", { event: name, eventId: id }).catch(function () {});
      }
    }
    listeners.clear();
  });

  Object.defineProperty(window, REGISTRY_GLOBAL, {
    value: Object.freeze({ add: add, remove: remove, has: has, dispatch: dispatch }),
    enumerable: false,
    writable: false,
    configurable: false
  });
})();
