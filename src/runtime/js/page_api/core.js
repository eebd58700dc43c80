// `core`: the bridge's own calls, and the channel through which a service
// sends a stream of messages to the page.
member("core", function (pavo) {
  // The serialisation hook's key: the transport sends an object with a method
  // under it as that method's result.
  const SERIALIZE_KEY = "__PAVO_TO_IPC_KEY__";

  // An ordered stream of messages from a service to this document. The page
  // passes it as a command argument; the service then delivers each message
  // as {index, message}, and a last {index, end: true}. Messages that arrive
  // out of order wait for the ones before them.
  class Channel {
    #id;
    #onmessage = function () {};
    #next = 0;
    #waiting = new Map();

    constructor(onmessage) {
      if (typeof onmessage === "function") {
        this.#onmessage = onmessage;
      }
      this.#id = pavo.transformCallback((delivery) => this.#receive(delivery), false);
    }

    get id() {
      return this.#id;
    }

    get onmessage() {
      return this.#onmessage;
    }

    set onmessage(handler) {
      this.#onmessage = handler;
    }

    #receive(delivery) {
      if (!delivery || typeof delivery.index !== "number") {
        return;
      }
      this.#waiting.set(delivery.index, delivery);
      while (this.#waiting.has(this.#next)) {
        const next = this.#waiting.get(this.#next);
        this.#waiting.delete(this.#next);
        this.#next += 1;
        if (next.end) {
          pavo.unregisterCallback(this.#id);
          return;
        }
        this.#onmessage(next.message);
      }
    }

    [SERIALIZE_KEY]() {
      return "__CHANNEL__:" + this.#id;
    }

    toJSON() {
      return this[SERIALIZE_KEY]();
    }
  }

  // An object the page made through a service (an image, a menu item), which
  // the shell keeps in this page's resource table under its number until the
  // page closes it or goes away.
  class Resource {
    #rid;

    constructor(rid) {
      this.#rid = rid;
    }

    get rid() {
      return this.#rid;
    }

    close() {
      return pavo.invoke(command("resources", "close"), { rid: this.#rid });
    }
  }

  return Object.freeze({
    invoke: function (cmd, payload, options) {
      return pavo.invoke(cmd, payload, options);
    },
    transformCallback: function (callback, once) {
      return pavo.transformCallback(callback, once);
    },
    convertFileSrc: function (filePath, protocol) {
      return pavo.convertFileSrc(filePath, protocol);
    },
    isPavo: function () {
      return window.isPavo === true;
    },
    Channel: Channel,
    Resource: Resource,
    SERIALIZE_TO_IPC_FN: SERIALIZE_KEY
  });
});
