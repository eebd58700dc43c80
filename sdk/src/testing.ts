// @pavo/desktop/testing: an in-memory desktop for an application's unit tests
// (Node's test runner, jsdom), without the shell. It runs the shell's own page
// API scripts over a bridge that records every call and answers as this shell
// does, unless a test sets another answer or a refusal; window events reach
// the page's listeners when a test emits them.

import { posix } from "node:path";

import { API_VERSION } from "./capabilities.js";
import { pageApiSource } from "./page-api-source.js";

export interface RecordedCall {
  /** "plugin:<service>|<command>". */
  readonly cmd: string;
  readonly payload: unknown;
  readonly options: unknown;
}

/** An answer: a value, or a function of the call that returns one (or a promise); what it throws rejects the call. */
export type Answer = unknown | ((payload: any, call: RecordedCall) => unknown);

export type EmitTarget = PavoDesktop.EventTarget;

export interface DesktopOptions {
  /**
   * Where the page's globals go: `globalThis.window` when it exists (jsdom),
   * else a `window` object made for the test and removed by `uninstall()`.
   */
  readonly window?: object;
}

type Target = { kind: string; label?: string };

const WINDOW_LABEL = "main";
const EVENT_NAME = /^[A-Za-z0-9\-/:_]+$/;
const EVENT_NAME_ERROR = "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

const size = { width: 1280, height: 836 };
const monitor = {
  name: "Virtual-1",
  size: { width: 1920, height: 1080 },
  position: { x: 0, y: 0 },
  workArea: { position: { x: 0, y: 0 }, size: { width: 1920, height: 1050 } },
  scaleFactor: 1,
};

const HOME = "/home/pavo";
const DIRECTORIES: Record<string, string> = {
  home: HOME,
  config: `${HOME}/.config`,
  data: `${HOME}/.local/share`,
  localData: `${HOME}/.local/share`,
  cache: `${HOME}/.cache`,
  appConfig: `${HOME}/.config/ai.pavo.desktop`,
  appData: `${HOME}/.local/share/ai.pavo.desktop`,
  appLocalData: `${HOME}/.local/share/ai.pavo.desktop`,
  appCache: `${HOME}/.cache/ai.pavo.desktop`,
  appLog: `${HOME}/.local/state/ai.pavo.desktop/logs`,
  audio: `${HOME}/Music`,
  desktop: `${HOME}/Desktop`,
  document: `${HOME}/Documents`,
  download: `${HOME}/Downloads`,
  picture: `${HOME}/Pictures`,
  public: `${HOME}/Public`,
  template: `${HOME}/Templates`,
  video: `${HOME}/Videos`,
  executable: `${HOME}/.local/bin`,
  font: `${HOME}/.local/share/fonts`,
  runtime: "/run/user/1000",
  temp: "/tmp",
  resource: "/usr/share/pavo-desktop",
};

// The answers of this shell that do not depend on the call.
const FIXED: Record<string, unknown> = {
  "plugin:app|name": "Pavo",
  "plugin:app|version": "0.1.0",
  "plugin:app|identifier": "ai.pavo.desktop",
  "plugin:app|shell_version": API_VERSION,
  "plugin:app|bundle_type": null,
  "plugin:app|supports_multiple_windows": true,
  "plugin:window|title": "Pavo",
  "plugin:window|inner_size": size,
  "plugin:window|outer_size": { width: 1280, height: 900 },
  "plugin:window|inner_position": { x: 320, y: 154 },
  "plugin:window|outer_position": { x: 320, y: 90 },
  "plugin:window|scale_factor": 1,
  "plugin:window|is_fullscreen": false,
  "plugin:window|is_maximized": false,
  "plugin:window|is_minimized": false,
  "plugin:window|is_focused": true,
  "plugin:window|is_decorated": true,
  "plugin:window|is_resizable": true,
  "plugin:window|is_maximizable": true,
  "plugin:window|is_minimizable": true,
  "plugin:window|is_closable": true,
  "plugin:window|is_visible": true,
  "plugin:window|is_enabled": true,
  "plugin:window|is_always_on_top": false,
  "plugin:window|theme": "light",
  "plugin:window|current_monitor": monitor,
  "plugin:window|primary_monitor": monitor,
  "plugin:window|available_monitors": [monitor],
  "plugin:window|monitor_from_point": monitor,
  "plugin:window|cursor_position": { x: 640, y: 400 },
  "plugin:window|get_all_windows": [WINDOW_LABEL],
  "plugin:window|internal_toggle_maximize": null,
  "plugin:webview|get_all_webviews": [{ label: WINDOW_LABEL, windowLabel: WINDOW_LABEL }],
  "plugin:webview|webview_position": { x: 0, y: 25 },
  "plugin:webview|webview_size": size,
  "plugin:webview|internal_toggle_devtools": null,
  "plugin:notification|notify": null,
  "plugin:notification|request_permission": "granted",
  "plugin:notification|is_permission_granted": true,
  "plugin:opener|open_url": null,
  "plugin:opener|reveal_item_in_dir": null,
  "plugin:resources|close": null,
};

function notAllowed(cmd: string): string {
  return `Command ${cmd} not allowed by ACL`;
}

function sameWindowKind(a: string, b: string): boolean {
  const windows = ["Window", "WebviewWindow"];
  const views = ["Webview", "WebviewWindow"];
  return (windows.includes(a) && windows.includes(b)) || (views.includes(a) && views.includes(b));
}

// Whether an event sent to `to` reaches a listener registered for `on`.
function reaches(to: Target, on: Target): boolean {
  if (to.kind === "Any" || on.kind === "Any") {
    return true;
  }
  if (to.label !== on.label) {
    return false;
  }
  return to.kind === "AnyLabel" || on.kind === "AnyLabel" || sameWindowKind(to.kind, on.kind);
}

function eventTarget(target: unknown): Target {
  if (typeof target === "string") {
    return { kind: "AnyLabel", label: target };
  }
  return (target as Target | undefined) ?? { kind: "Any" };
}

interface Listener {
  readonly event: string;
  readonly target: Target;
  readonly handlerId: number;
}

/** The in-memory desktop: the page's globals, and the test's handles on them. */
export class Desktop {
  /** Every call the page made, in order. */
  readonly calls: RecordedCall[] = [];

  #answers = new Map<string, Answer>();
  #refusals = new Map<string, string>();
  #callbacks = new Map<number, (data: unknown) => unknown>();
  #nextCallback = 1;
  #listeners = new Map<number, Listener>();
  #nextListener = 1;
  #nextRid = 1;
  #images = new Map<number, { rgba: number[]; width: number; height: number }>();
  #host: Record<string, unknown>;
  #madeWindow: boolean;
  #saved = new Map<string, PropertyDescriptor | undefined>();
  #api: PavoDesktop.Api;

  constructor(options: DesktopOptions = {}) {
    const globals = globalThis as { window?: object };
    this.#madeWindow = options.window === undefined && globals.window === undefined;
    this.#host = (options.window ?? globals.window ?? {}) as Record<string, unknown>;
    if (this.#madeWindow) {
      Object.defineProperty(globalThis, "window", { value: this.#host, configurable: true, writable: true });
    }
    // The scripts run against a scope of their own, as at the start of a
    // document; what they make is then put on the page's window.
    const scope: Record<string, unknown> = {
      isPavo: true,
      __PAVO_INTERNALS__: this.#bridge(),
      __PAVO_EVENT_LISTENERS__: this.#registry(),
    };
    new Function("window", pageApiSource)(scope);
    this.#api = scope.__PAVO__ as PavoDesktop.Api;
    for (const name of ["isPavo", "__PAVO_INTERNALS__", "__PAVO_EVENT_LISTENERS__", "__PAVO__", "Notification"]) {
      this.#saved.set(name, Object.getOwnPropertyDescriptor(this.#host, name));
      Object.defineProperty(this.#host, name, { value: scope[name], configurable: true, writable: false });
    }
  }

  /** The page API object the page sees as `window.__PAVO__`. */
  get api(): PavoDesktop.Api {
    return this.#api;
  }

  /** The calls of one command. */
  callsOf(cmd: string): RecordedCall[] {
    return this.calls.filter((call) => call.cmd === cmd);
  }

  clearCalls(): void {
    this.calls.length = 0;
  }

  /** From now on `cmd` answers this (a value, or a function of the payload and the call). */
  answer(cmd: string, answer: Answer): this {
    this.#refusals.delete(cmd);
    this.#answers.set(cmd, answer);
    return this;
  }

  /** From now on `cmd` rejects with this text; by default the permission table's refusal. */
  refuse(cmd: string, text: string = notAllowed(cmd)): this {
    this.#answers.delete(cmd);
    this.#refusals.set(cmd, text);
    return this;
  }

  /** Back to this shell's own answers for every command. */
  reset(): this {
    this.#answers.clear();
    this.#refusals.clear();
    return this;
  }

  /** The listeners the page holds for an event. */
  listenerCount(event: string): number {
    return [...this.#listeners.values()].filter((listener) => listener.event === event).length;
  }

  /**
   * Sends an event to the page's listeners, as the shell sends its window
   * events (to the window "main") or as an `emit_to` with `target`. Resolves
   * with the number of listeners it reached.
   */
  emit<K extends keyof PavoDesktop.WindowEvents>(event: K, payload: PavoDesktop.WindowEvents[K]): number;
  emit<N extends string>(event: N extends keyof PavoDesktop.WindowEvents ? never : N, payload?: unknown, target?: EmitTarget): number;
  emit(event: string, payload: unknown = null, target?: EmitTarget): number {
    if (!EVENT_NAME.test(event)) {
      throw new TypeError(EVENT_NAME_ERROR);
    }
    const to =
      target === undefined && event.startsWith("pavo://")
        ? { kind: "WebviewWindow", label: WINDOW_LABEL }
        : eventTarget(target);
    return this.#deliver(event, payload, to);
  }

  /** Removes the page's globals again (and the `window` made for the test). */
  uninstall(): void {
    for (const [name, descriptor] of this.#saved) {
      delete this.#host[name];
      if (descriptor !== undefined) {
        Object.defineProperty(this.#host, name, descriptor);
      }
    }
    this.#saved.clear();
    if (this.#madeWindow) {
      delete (globalThis as { window?: object }).window;
    }
    this.#listeners.clear();
    this.#callbacks.clear();
  }

  #deliver(event: string, payload: unknown, to: Target): number {
    const ids = [...this.#listeners.entries()]
      .filter(([, listener]) => listener.event === event && reaches(to, listener.target))
      .map(([id]) => id);
    const registry = this.#host.__PAVO_EVENT_LISTENERS__ as { dispatch(record: unknown, ids: number[]): void };
    registry.dispatch({ event, id: 0, payload }, ids);
    return ids.length;
  }

  #bridge(): object {
    return Object.freeze({
      invoke: (cmd: string, payload: unknown = {}, options?: unknown) => {
        const call = Object.freeze({ cmd, payload, options });
        this.calls.push(call);
        return new Promise((resolve) => resolve(this.#answerOf(call)));
      },
      transformCallback: (callback?: (data: unknown) => unknown, once = false) => {
        const id = this.#nextCallback++;
        this.#callbacks.set(id, (data) => {
          if (once) {
            this.#callbacks.delete(id);
          }
          return callback?.(data);
        });
        return id;
      },
      unregisterCallback: (id: number) => {
        this.#callbacks.delete(id);
      },
      runCallback: (id: number, data: unknown) => {
        this.#callbacks.get(id)?.(data);
      },
      convertFileSrc: (filePath: string, protocol = "asset") => `${protocol}://localhost/${encodeURIComponent(filePath)}`,
      ipc: () => {},
      plugins: {},
      metadata: { currentWindow: { label: WINDOW_LABEL }, currentWebview: { label: WINDOW_LABEL } },
    });
  }

  // The page's listener registry, as the shell's events script keeps it.
  #registry(): object {
    const listeners = new Map<string, Map<number, { target: unknown; handlerId: number; nativeId: number }>>();
    return Object.freeze({
      add: (event: string, id: number, target: unknown, handlerId: number) => {
        const ofEvent = listeners.get(event) ?? new Map();
        ofEvent.set(id, { target, handlerId, nativeId: id });
        listeners.set(event, ofEvent);
      },
      remove: (event: string, id: number) => {
        const entry = listeners.get(event)?.get(id);
        listeners.get(event)?.delete(id);
        return entry;
      },
      dispatch: (record: { event: string; payload: unknown }, ids: number[]) => {
        for (const id of ids) {
          const entry = listeners.get(record.event)?.get(id);
          if (entry) {
            this.#callbacks.get(entry.handlerId)?.({ ...record, id });
          }
        }
      },
    });
  }

  #answerOf(call: RecordedCall): unknown {
    const { cmd } = call;
    const refusal = this.#refusals.get(cmd);
    if (refusal !== undefined) {
      throw refusal;
    }
    if (this.#answers.has(cmd)) {
      const answer = this.#answers.get(cmd);
      return typeof answer === "function" ? (answer as (p: unknown, c: RecordedCall) => unknown)(call.payload, call) : answer;
    }
    return this.#shellAnswer(call);
  }

  // What this shell answers (docs/page-api.md).
  #shellAnswer(call: RecordedCall): unknown {
    const { cmd } = call;
    const payload = (call.payload ?? {}) as Record<string, any>;
    const match = /^plugin:([^|]+)\|(.+)$/.exec(cmd);
    if (match === null) {
      throw notAllowed(cmd);
    }
    const [, service, command] = match as unknown as [string, string, string];
    if (Object.hasOwn(FIXED, cmd)) {
      return structuredClone(FIXED[cmd]);
    }
    switch (service) {
      case "event":
        return this.#eventCommand(command, payload);
      case "path":
        return pathCommand(command, payload);
      case "image":
        return this.#imageCommand(command, payload);
      case "menu":
        return this.#menuCommand(command, payload);
      case "tray":
        throw "plugin tray not found";
      case "notification":
        throw `Command ${command} not found`;
      case "window":
        if (command === "activity_name" || command === "scene_identifier") {
          throw `${command} is not supported on this platform`;
        }
        throw notAllowed(cmd);
      default:
        throw notAllowed(cmd);
    }
  }

  #eventCommand(command: string, payload: Record<string, any>): unknown {
    if (command === "unlisten") {
      this.#listeners.delete(payload.eventId);
      return null;
    }
    if (typeof payload.event !== "string" || !EVENT_NAME.test(payload.event)) {
      throw EVENT_NAME_ERROR;
    }
    switch (command) {
      case "listen": {
        const id = this.#nextListener++;
        this.#listeners.set(id, { event: payload.event, target: eventTarget(payload.target), handlerId: payload.handler });
        return id;
      }
      case "emit":
        // Delivered after the reply, as the shell's events come apart from it.
        queueMicrotask(() => this.#deliver(payload.event, payload.payload ?? null, { kind: "Any" }));
        return null;
      case "emit_to":
        queueMicrotask(() => this.#deliver(payload.event, payload.payload ?? null, eventTarget(payload.target)));
        return null;
      default:
        throw `Command ${command} not found`;
    }
  }

  #imageCommand(command: string, payload: Record<string, any>): unknown {
    const rid = this.#nextRid++;
    if (command === "new") {
      const rgba = Array.from(payload.rgba as ArrayLike<number>);
      if (rgba.length !== payload.width * payload.height * 4) {
        throw `an RGBA image of ${payload.width} x ${payload.height} needs ${payload.width * payload.height * 4} bytes, not ${rgba.length}`;
      }
      this.#images.set(rid, { rgba, width: payload.width, height: payload.height });
      return rid;
    }
    const image = this.#images.get(payload.rid);
    if (command === "rgba" || command === "size") {
      if (image === undefined) {
        throw `resource ${payload.rid} does not exist: it was closed, or the page that made it has gone`;
      }
      return command === "rgba" ? image.rgba : { width: image.width, height: image.height };
    }
    // Decoding files is the shell's: a test that needs it answers `from_bytes` itself.
    this.#images.set(rid, { rgba: [0, 0, 0, 0], width: 1, height: 1 });
    return rid;
  }

  #menuCommand(command: string, payload: Record<string, any>): unknown {
    switch (command) {
      case "new":
      case "create_default": {
        const rid = this.#nextRid++;
        return [rid, payload.options?.id ?? `${rid}`];
      }
      case "text":
        return "";
      case "is_enabled":
        return true;
      case "is_checked":
        return false;
      case "items":
        return [];
      case "get":
      case "remove_at":
      case "set_as_app_menu":
      case "set_as_window_menu":
      default:
        return null;
    }
  }
}

function pathCommand(command: string, payload: Record<string, any>): unknown {
  switch (command) {
    case "resolve_directory": {
      const folder = DIRECTORIES[payload.directory as string];
      if (folder === undefined) {
        throw `unknown directory "${payload.directory}"; the directories are ${Object.keys(DIRECTORIES).join(", ")}`;
      }
      return payload.path === undefined ? folder : posix.join(folder, payload.path);
    }
    case "resolve":
      return posix.resolve(HOME, ...(payload.paths as string[]));
    case "normalize":
      return posix.normalize(payload.path);
    case "join":
      return posix.join(...(payload.paths as string[]));
    case "dirname":
      return posix.dirname(payload.path);
    case "extname":
      return posix.extname(payload.path);
    case "basename":
      return posix.basename(payload.path, payload.ext);
    case "is_absolute":
      return posix.isAbsolute(payload.path);
    default:
      throw `Command ${command} not found`;
  }
}

/**
 * Installs an in-memory desktop on the page's window (jsdom's, or one made
 * for the test): `isDesktop()` is then true and `window.__PAVO__` answers.
 * Call `uninstall()` when the test ends.
 */
export function installDesktop(options?: DesktopOptions): Desktop {
  return new Desktop(options);
}
