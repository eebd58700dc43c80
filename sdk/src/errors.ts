// Every refusal of the shell is a text on the bridge. The package turns each
// into a PavoError whose `code` a page can switch on, keeping the text as the
// message. The table is ordered: the first matching row decides.

/** Why a call failed, as a page can act on it. */
export type PavoErrorCode =
  /** The page is not in the desktop shell's main window (a browser tab, a frame, a server). */
  | "NOT_DESKTOP"
  /** The permission table, or the opener's URL scope, refuses the call from this page. */
  | "NOT_ALLOWED"
  /** What the call names does not exist: a window, a folder, a command the shell does not know. */
  | "NOT_FOUND"
  /** A missing or malformed argument. */
  | "INVALID_ARGUMENTS"
  /** The shell knows the function but this platform does not offer it. */
  | "UNSUPPORTED"
  /** An image or menu item that was closed, or whose page has gone. */
  | "RESOURCE_GONE"
  /** The call goes beyond one of the shell's bounds. */
  | "LIMIT_EXCEEDED"
  /** The request itself could not be read (only a request made outside the page API). */
  | "BAD_REQUEST"
  /** The command ran and failed, with the system's own text. */
  | "FAILED";

interface Row {
  readonly pattern: RegExp;
  readonly code: PavoErrorCode;
  /** The capture group that names the command, when the text names one. */
  readonly command?: number;
}

/**
 * The calls this platform lacks although the permission table lets them
 * through, by bridge command and by page API function: the service answers
 * "Command <command> not found" for them, which means "not offered here",
 * not "misspelt".
 */
export const UNSUPPORTED_COMMANDS: ReadonlySet<string> = new Set([
  ...[
    "batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active", "get_pending",
    "list_channels", "permission_state", "register_action_types", "register_listener", "remove_active", "show",
  ].map((command) => `plugin:notification|${command}`),
  ...[
    "registerActionTypes", "pending", "cancel", "cancelAll", "active", "removeActive", "removeAllActive",
    "createChannel", "removeChannel", "channels", "onNotificationReceived", "onAction",
  ].map((name) => `notification.${name}`),
]);

/** The shell's texts, each with its code. Exported so that the docs and the tests read the same table. */
export const ERROR_TABLE: readonly Row[] = [
  { pattern: /^Command (\S+) not allowed by ACL$/, code: "NOT_ALLOWED", command: 1 },
  { pattern: /^Not allowed to open url /, code: "NOT_ALLOWED" },
  { pattern: /^plugin (\S+) not found$/, code: "UNSUPPORTED" },
  { pattern: /^\S+ is not supported on this platform$/, code: "UNSUPPORTED" },
  { pattern: /^Command (\S+) not found$/, code: "NOT_FOUND" },
  { pattern: /^command (\S+) missing required key \S+$/, code: "INVALID_ARGUMENTS", command: 1 },
  { pattern: /^invalid args `[^`]*` for command `([^`]*)`: /, code: "INVALID_ARGUMENTS", command: 1 },
  { pattern: /^Event name must include only alphanumeric characters/, code: "INVALID_ARGUMENTS" },
  { pattern: /^cannot open .* it is not a valid URL$/, code: "INVALID_ARGUMENTS" },
  { pattern: /^no item to reveal: /, code: "INVALID_ARGUMENTS" },
  { pattern: /^invalid accelerator /, code: "INVALID_ARGUMENTS" },
  { pattern: /^popup takes a position in CSS pixels /, code: "INVALID_ARGUMENTS" },
  { pattern: /^an RGBA image of \d+ x \d+ needs /, code: "INVALID_ARGUMENTS" },
  { pattern: /^the bytes are not a PNG, JPEG or ICO image$/, code: "INVALID_ARGUMENTS" },
  { pattern: /^the image cannot be decoded: /, code: "INVALID_ARGUMENTS" },
  { pattern: /^unknown directory /, code: "INVALID_ARGUMENTS" },
  { pattern: /^resource \d+ does not exist: /, code: "RESOURCE_GONE" },
  { pattern: /^resource \d+ is an? .+, not an? /, code: "INVALID_ARGUMENTS" },
  { pattern: /^an image of \d+ x \d+ pixels is larger than the limit /, code: "LIMIT_EXCEEDED" },
  { pattern: /^the request body is larger than \d+ bytes$/, code: "LIMIT_EXCEEDED" },
  { pattern: /^(window|webview) not found$/, code: "NOT_FOUND" },
  { pattern: /^Couldn't find window with label: /, code: "NOT_FOUND" },
  { pattern: /^no \S+ directory: /, code: "NOT_FOUND" },
  { pattern: /^only POST and OPTIONS are allowed$/, code: "BAD_REQUEST" },
  { pattern: /^missing \S+ header$/, code: "BAD_REQUEST" },
  { pattern: /^the \S+ header (is not a decimal callback identifier|is given more than once)$/, code: "BAD_REQUEST" },
  { pattern: /^the Origin header is not a valid URL: /, code: "BAD_REQUEST" },
  { pattern: /^content type .* is not implemented$/, code: "BAD_REQUEST" },
  { pattern: /^the request body is not valid JSON: /, code: "BAD_REQUEST" },
  { pattern: /^no Pavo shell runs this page/, code: "NOT_DESKTOP" },
  { pattern: /^the page bridge is not available$/, code: "NOT_DESKTOP" },
];

/** The code of a refusal text; `command` is the bridge command the call sent, when known. */
export function errorCode(text: string, command?: string): PavoErrorCode {
  for (const row of ERROR_TABLE) {
    if (row.pattern.test(text)) {
      if (row.code === "NOT_FOUND" && command !== undefined && UNSUPPORTED_COMMANDS.has(command)) {
        return "UNSUPPORTED";
      }
      return row.code;
    }
  }
  return "FAILED";
}

function commandOf(text: string): string | undefined {
  for (const row of ERROR_TABLE) {
    const match = row.pattern.exec(text);
    if (match) {
      return row.command === undefined ? undefined : match[row.command];
    }
  }
  return undefined;
}

/** A refusal or failure of a desktop call. The shell's own text is the message. */
export class PavoError extends Error {
  readonly code: PavoErrorCode;
  /**
   * The bridge command ("plugin:window|set_title") when the call or the text
   * names it, else the page API function ("window.Window.setTitle").
   */
  readonly command: string;

  constructor(code: PavoErrorCode, message: string, command: string, options?: { cause?: unknown }) {
    super(message, options);
    this.name = "PavoError";
    this.code = code;
    this.command = command;
  }

  /**
   * The error of a rejected call: a PavoError as it is, a text by the table,
   * anything else (a TypeError a function threw) as FAILED with it as cause.
   */
  static from(reason: unknown, command: string): PavoError {
    if (reason instanceof PavoError) {
      return reason;
    }
    if (typeof reason === "string") {
      const named = commandOf(reason);
      // The text's "Command get_active not found" names the short command only.
      const full = named !== undefined && named.includes("|") ? named : command;
      return new PavoError(errorCode(reason, command), reason, full);
    }
    const message = reason instanceof Error ? reason.message : String(reason);
    return new PavoError("FAILED", message, command, { cause: reason });
  }
}

/** Whether a value is a PavoError, with that code when given. */
export function isPavoError(value: unknown, code?: PavoErrorCode): value is PavoError {
  return value instanceof PavoError && (code === undefined || value.code === code);
}
