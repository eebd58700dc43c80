// The page's event listener registry, `window.__PAVO_EVENT_LISTENERS__`: per
// event name, the listeners this document holds (identifier, target, handler
// callback), and `dispatch`, which hands an event to some of them. The relay
// (relay.js) brings each event the native side sends to this document. Runs
// right after the bridge's transport, at the start of every document of the
// main frame.
//
// The native side forgets a document's listeners when the main frame shows
// another one, and holds a bounded number per document. A document that comes back from the back-forward cache listens
// again: the native side gives new identifiers, and the registry keeps the
// ones the page was given, so that its unlisten functions still work.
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

  const EVENT_EVENT = "pavo-bridge-event";

  // Taken before any script of the page runs, and called without looking
  // anything up on the page's prototypes.
  const uncurry = Function.prototype.bind.bind(Function.prototype.call);
  const mapGet = uncurry(Map.prototype.get);
  const mapSet = uncurry(Map.prototype.set);
  const mapHas = uncurry(Map.prototype.has);
  const mapDelete = uncurry(Map.prototype.delete);
  const mapForEach = uncurry(Map.prototype.forEach);
  const mapClear = uncurry(Map.prototype.clear);
  const mapSize = uncurry(Object.getOwnPropertyDescriptor(Map.prototype, "size").get);
  // A page's Promise.prototype.then would otherwise see the answers to the
  // registry's own calls, and could stop them.
  const promiseThen = uncurry(Promise.prototype.then);
  const addEventListenerOf = uncurry(EventTarget.prototype.addEventListener);
  const detailOf = uncurry(Object.getOwnPropertyDescriptor(CustomEvent.prototype, "detail").get);
  const persistedOf = uncurry(Object.getOwnPropertyDescriptor(PageTransitionEvent.prototype, "persisted").get);
  const MapOf = Map;
  const isArray = Array.isArray;
  const warn = console.warn.bind(console);
  const report = typeof window.reportError === "function" ? window.reportError.bind(window) : console.error.bind(console);
  const invoke = bridge.invoke;
  const runCallback = bridge.runCallback;
  const unregisterCallback = bridge.unregisterCallback;

  function ignore() {}

  // event name -> Map(listener id -> { target, handlerId, nativeId })
  const listeners = new MapOf();
  // The native side's identifier -> the one the page was given.
  const pageIds = new MapOf();

  function add(event, id, target, handlerId) {
    let ofEvent = mapGet(listeners, event);
    if (!ofEvent) {
      ofEvent = new MapOf();
      mapSet(listeners, event, ofEvent);
    }
    mapSet(ofEvent, id, { __proto__: null, target: target, handlerId: handlerId, nativeId: id });
    mapSet(pageIds, id, id);
  }

  // The removed entry, or undefined when the document holds no such listener.
  function remove(event, id) {
    const ofEvent = mapGet(listeners, event);
    const entry = ofEvent && mapGet(ofEvent, id);
    if (entry) {
      mapDelete(ofEvent, id);
      mapDelete(pageIds, entry.nativeId);
      if (mapSize(ofEvent) === 0) {
        mapDelete(listeners, event);
      }
    }
    return entry;
  }

  function has(event, id) {
    const ofEvent = mapGet(listeners, event);
    return Boolean(ofEvent && mapHas(ofEvent, id));
  }

  // Each listener gets a record of its own, so that one handler changing it
  // changes nothing for the next; one that throws does not stop the others.
  function dispatch(record, ids) {
    const ofEvent = mapGet(listeners, record.event);
    for (let i = 0; i < ids.length; ++i) {
      const id = mapGet(pageIds, ids[i]);
      const entry = id !== undefined && ofEvent && mapGet(ofEvent, id);
      if (!entry) {
        warn("[Pavo] no listener " + ids[i] + " for " + record.event + " in this document: it belonged to a page that is gone");
        continue;
      }
      try {
        runCallback(entry.handlerId, { event: record.event, id: id, payload: record.payload });
      } catch (error) {
        report(error);
      }
    }
  }

  addEventListenerOf(document, EVENT_EVENT, function (event) {
    const sent = detailOf(event);
    if (sent !== null && typeof sent === "object" && sent.record !== null && typeof sent.record === "object" &&
        isArray(sent.ids)) {
      dispatch(sent.record, sent.ids);
    }
  });

  // A document that is discarded (not kept for going back) takes its
  // listeners with it. The native side forgets them by itself once the next
  // document shows: telling it one call per listener would cost a page that
  // held thousands as many calls on its way out.
  addEventListenerOf(window, "pagehide", function (event) {
    if (persistedOf(event)) {
      return;
    }
    mapForEach(listeners, function (ofEvent) {
      mapForEach(ofEvent, function (entry) {
        unregisterCallback(entry.handlerId);
      });
    });
    mapClear(listeners);
    mapClear(pageIds);
  });

  // Back from the back-forward cache: every listener is registered anew.
  addEventListenerOf(window, "pageshow", function (event) {
    if (!persistedOf(event)) {
      return;
    }
    mapClear(pageIds);
    mapForEach(listeners, function (ofEvent, name) {
      mapForEach(ofEvent, function (entry, id) {
        promiseThen(
          invoke("plugin:event|listen", { event: name, target: entry.target, handler: entry.handlerId }),
          function (nativeId) {
            // Unlistened while the answer was on its way.
            if (mapGet(ofEvent, id) !== entry) {
              promiseThen(invoke("plugin:event|unlisten", { event: name, eventId: nativeId }), undefined, ignore);
              return;
            }
            entry.nativeId = nativeId;
            mapSet(pageIds, nativeId, id);
          },
          ignore
        );
      });
    });
  });

  Object.defineProperty(window, REGISTRY_GLOBAL, {
    value: Object.freeze({ add: add, remove: remove, has: has, dispatch: dispatch }),
    enumerable: false,
    writable: false,
    configurable: false
  });
})();
