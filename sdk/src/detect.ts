/// <reference path="../pavo-desktop.d.ts" preserve="true" />
// Whether this document is one the desktop shell serves. Reads globals only
// when asked, so that importing the package has no effect, and a server
// (no `window`) simply answers no.

import { PavoError } from "./errors.js";

interface ShellGlobals {
  readonly __PAVO__?: unknown;
  readonly isPavo?: unknown;
  readonly top?: unknown;
}

function pageWindow(): ShellGlobals | undefined {
  const candidate = (globalThis as { window?: unknown }).window;
  return typeof candidate === "object" && candidate !== null ? (candidate as ShellGlobals) : undefined;
}

/**
 * True only in a document of the desktop shell's main window: false in a
 * browser tab, in a frame (even inside the shell, where frames get nothing),
 * and on a server.
 */
export function isDesktop(): boolean {
  const page = pageWindow();
  if (page === undefined) {
    return false;
  }
  // A frame's `top` is another window; the shell calls only from the main frame.
  if (page.top !== undefined && page.top !== null && page.top !== page) {
    return false;
  }
  return page.isPavo === true && typeof page.__PAVO__ === "object" && page.__PAVO__ !== null;
}

/** The shell's page API object, or null outside the desktop. */
export function desktopApi(): PavoDesktop.Api | null {
  return isDesktop() ? ((pageWindow() as ShellGlobals).__PAVO__ as PavoDesktop.Api) : null;
}

export function notDesktop(command: string): PavoError {
  return new PavoError(
    "NOT_DESKTOP",
    `${command} needs the Pavo desktop shell: this page runs in a browser, a frame or a server (check isDesktop() first)`,
    command
  );
}
