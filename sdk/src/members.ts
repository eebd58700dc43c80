// The page API's members as the package hands them out: the same functions,
// whose rejections are PavoErrors, and which reject with NOT_DESKTOP outside
// the shell instead of throwing a TypeError on a missing global.

import { desktopApi, notDesktop } from "./detect.js";
import { PavoError } from "./errors.js";

type MemberName = keyof PavoDesktop.Api;

// proxy -> the page API's own object, so that objects handed back to the
// shell (a menu item appended to a menu) are its own again.
const targets = new WeakMap<object, object>();

function isThenable(value: unknown): value is PromiseLike<unknown> {
  return (
    (typeof value === "object" || typeof value === "function") &&
    value !== null &&
    typeof (value as { then?: unknown }).then === "function"
  );
}

// Objects with behaviour (windows, menus, images) are wrapped; data (plain
// records, byte arrays) is handed out as it came.
function isWrappable(value: unknown): value is object {
  if (typeof value === "function") {
    return true;
  }
  if (typeof value !== "object" || value === null || ArrayBuffer.isView(value) || value instanceof ArrayBuffer) {
    return false;
  }
  const prototype = Object.getPrototypeOf(value);
  return prototype !== null && prototype !== Object.prototype && !Array.isArray(value);
}

// Copies an array or plain object only when something inside it was one of
// ours, so that the page API sees (and may freeze) the caller's own object.
function unwrap(value: unknown, depth = 0): unknown {
  if ((typeof value === "object" || typeof value === "function") && value !== null) {
    const target = targets.get(value);
    if (target !== undefined) {
      return target;
    }
    if (depth < 8 && Array.isArray(value)) {
      const items = value.map((item) => unwrap(item, depth + 1));
      return items.some((item, index) => item !== value[index]) ? items : value;
    }
    if (depth < 8 && Object.getPrototypeOf(value) === Object.prototype) {
      const entries = Object.entries(value).map(([key, item]) => [key, item, unwrap(item, depth + 1)] as const);
      return entries.some(([, item, inner]) => item !== inner)
        ? Object.fromEntries(entries.map(([key, , inner]) => [key, inner]))
        : value;
    }
  }
  return value;
}

// An instance is named by its member and class: "window.Window".
function wrapResult(value: unknown, path: string): unknown {
  if (Array.isArray(value)) {
    return value.map((item) => wrapResult(item, path));
  }
  if (!isWrappable(value)) {
    return value;
  }
  const kind = typeof value === "object" ? (value as { constructor?: { name?: unknown } }).constructor?.name : undefined;
  return wrap(value, typeof kind === "string" && kind !== "" ? `${path.split(".")[0]}.${kind}` : path);
}

function settle(result: unknown, path: string): unknown {
  if (isThenable(result)) {
    return Promise.resolve(result).then(
      (value) => wrapResult(value, path),
      (reason: unknown) => {
        throw PavoError.from(reason, path);
      }
    );
  }
  return wrapResult(result, path);
}

// `self` is the object a function was read from: its `this` when called.
function wrap<T extends object>(target: T, path: string, self?: object): T {
  const proxy = new Proxy(target, {
    get(object, key) {
      const value = Reflect.get(object, key, object) as unknown;
      if (typeof key === "symbol" || key === "constructor" || key === "prototype") {
        return value;
      }
      if (typeof value === "function") {
        return wrap(value, `${path}.${key}`, object);
      }
      return value;
    },
    // A synchronous throw (a bad scale factor) stays synchronous, as the page API has it.
    apply(fn, _self, args: unknown[]) {
      const result = Reflect.apply(fn as (...a: unknown[]) => unknown, self, args.map((a) => unwrap(a)));
      return settle(result, path);
    },
    construct(ctor, args: unknown[]) {
      return wrapResult(Reflect.construct(ctor as new (...a: unknown[]) => object, args.map((a) => unwrap(a))), path) as object;
    },
  });
  targets.set(proxy, target);
  return proxy;
}

// Outside the shell every step of a chain (`getCurrentWindow().innerSize()`)
// is this stand-in; awaiting it rejects with NOT_DESKTOP.
function absent(path: string): unknown {
  const stand = function () {} as unknown as object;
  return new Proxy(stand, {
    get(_object, key) {
      if (key === "then") {
        const error = notDesktop(path);
        return (resolve: unknown, reject?: (reason: unknown) => unknown) =>
          Promise.reject(error).then(undefined, reject);
      }
      if (typeof key === "symbol") {
        return undefined;
      }
      return absent(`${path}.${key}`);
    },
    apply() {
      return absent(path);
    },
    construct() {
      return absent(path) as object;
    },
  });
}

/** A member of the page API, looked up at each use: the shell's, or the stand-in outside it. */
export function member<K extends MemberName>(name: K): PavoDesktop.Api[K] {
  return new Proxy({} as PavoDesktop.Api[K], {
    get(_object, key) {
      // A member is no promise: `await app` gives the member back.
      if (typeof key === "symbol" || key === "then") {
        return undefined;
      }
      const api = desktopApi();
      if (api === null) {
        return absent(`${name}.${key}`);
      }
      const value = Reflect.get(api[name], key) as unknown;
      if (typeof value === "function") {
        return wrap(value, `${name}.${key}`, api[name]);
      }
      return value;
    },
    has(_object, key) {
      const api = desktopApi();
      return api !== null && key in api[name];
    },
    ownKeys() {
      const api = desktopApi();
      return api === null ? [] : Reflect.ownKeys(api[name]);
    },
    getOwnPropertyDescriptor(_object, key) {
      const api = desktopApi();
      if (api === null) {
        return undefined;
      }
      const descriptor = Reflect.getOwnPropertyDescriptor(api[name], key);
      return descriptor === undefined ? undefined : { ...descriptor, configurable: true };
    },
  });
}
