// Just enough of a browser's window and document for the shell's page scripts,
// recording what the scripts do. Tests set `world` before running a script.
var world = {
  hostname: "provider.example",
  host: "provider.example",
  pathname: "/",
  readyState: "complete",
  historyLength: 1,
  shadowRoots: true,
};
var record = { backs: 0, shadowModes: [], listeners: [] };

function makeNode(tag) {
  var node = {
    tagName: tag.toUpperCase(),
    id: "",
    type: "",
    textContent: "",
    style: { cssText: "" },
    children: [],
    listeners: {},
    appendChild: function (child) {
      this.children.push(child);
      child.parent = this;
      return child;
    },
    addEventListener: function (type, handler, options) {
      (this.listeners[type] = this.listeners[type] || []).push({ handler: handler, options: options });
    },
  };
  if (world.shadowRoots) {
    node.attachShadow = function (init) {
      record.shadowModes.push(init.mode);
      var root = makeNode("#shadow-root");
      this.shadowRootForTest = root;
      return root;
    };
  }
  return node;
}

function findById(node, id) {
  if (node.id === id) return node;
  for (var i = 0; i < node.children.length; i++) {
    var found = findById(node.children[i], id);
    if (found) return found;
  }
  return null;
}

var documentElement = makeNode("html");
var document = {
  documentElement: documentElement,
  get readyState() {
    return world.readyState;
  },
  createElement: makeNode,
  getElementById: function (id) {
    return findById(documentElement, id);
  },
  addEventListener: function (type, handler, options) {
    record.listeners.push({ target: "document", type: type, handler: handler, options: options });
  },
};
var window = {
  location: {
    get hostname() {
      return world.hostname;
    },
    get host() {
      return world.host;
    },
    get pathname() {
      return world.pathname;
    },
    href: "",
  },
  history: {
    get length() {
      return world.historyLength;
    },
    back: function () {
      record.backs++;
    },
  },
};

// What tests read back.
function pillHosts() {
  return documentElement.children.filter(function (child) {
    return child.id === "pavo-back-host";
  });
}
function pillParts() {
  var host = pillHosts()[0];
  var container = host.shadowRootForTest || host;
  var wrapper = container.children[0];
  return { host: host, wrapper: wrapper, button: wrapper.children[0], label: wrapper.children[1] };
}
function fire(listeners, type, event) {
  listeners
    .filter(function (l) {
      return l.type === type;
    })
    .forEach(function (l) {
      l.handler(event);
    });
}
