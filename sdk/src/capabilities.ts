// What this shell offers, so that a page can decide without calling and
// parsing a refusal ("plugin tray not found").

import { isDesktop } from "./detect.js";

/** The version of the shell's page API this package was built with: the shell's own version. */
export const API_VERSION = "0.1.0";

export interface Capabilities {
  /** The page API version the answer describes. */
  readonly version: string;
  /** System notifications (`notification.sendNotification`, the page's `Notification`). */
  readonly notifications: boolean;
  /** Scheduling, channels, listing and removing notifications. */
  readonly notificationManagement: boolean;
  /** `opener.openUrl` for web, mail and telephone URLs. */
  readonly openUrl: boolean;
  /** `opener.openPath`. */
  readonly openPath: boolean;
  /** `opener.revealItemInDir`. */
  readonly revealItemInDir: boolean;
  /** Menu bars and context menus built by the page. */
  readonly menus: boolean;
  /** A tray icon. */
  readonly tray: boolean;
  /** Moving, resizing, retitling, closing the window (the reading queries always work). */
  readonly windowControl: boolean;
  /** Changing the web view (zoom, size, printing). */
  readonly webviewControl: boolean;
  /** Creating other windows. */
  readonly multipleWindows: boolean;
  /** Saving and restoring the window's geometry from the page. */
  readonly windowState: boolean;
  /** `core.convertFileSrc` URLs that the shell serves. */
  readonly assetProtocol: boolean;
}

const DESKTOP: Capabilities = Object.freeze({
  version: API_VERSION,
  notifications: true,
  notificationManagement: false,
  openUrl: true,
  openPath: false,
  revealItemInDir: true,
  menus: true,
  tray: false,
  windowControl: false,
  webviewControl: false,
  multipleWindows: false,
  windowState: false,
  assetProtocol: false,
});

const NOWHERE: Capabilities = Object.freeze(
  Object.fromEntries(Object.entries(DESKTOP).map(([key, value]) => [key, typeof value === "boolean" ? false : value]))
) as unknown as Capabilities;

/** What the shell running this page offers; everything false outside the desktop. */
export function capabilities(): Capabilities {
  return isDesktop() ? DESKTOP : NOWHERE;
}
