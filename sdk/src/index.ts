// @pavo/desktop: the Pavo desktop shell's page API for the hosted
// application. Importing it does nothing; each function looks for the shell
// when it is called.

import { desktopApi, notDesktop } from "./detect.js";
import { PavoError } from "./errors.js";
import { member } from "./members.js";

export { isDesktop, desktopApi } from "./detect.js";
export { PavoError, isPavoError, errorCode, ERROR_TABLE, UNSUPPORTED_COMMANDS } from "./errors.js";
export type { PavoErrorCode } from "./errors.js";
export { listen, once, emit, emitTo } from "./events.js";
export type { WindowEvents, WindowEventName, AppEvents, AppEventName, Event, EventTarget, ListenOptions, UnlistenFn } from "./events.js";
export { API_VERSION, capabilities } from "./capabilities.js";
export type { Capabilities } from "./capabilities.js";

export type Api = PavoDesktop.Api;
export type InvokeOptions = PavoDesktop.InvokeOptions;
export type InvokePayload = PavoDesktop.InvokePayload;
export type Monitor = PavoDesktop.Monitor;
export type Theme = PavoDesktop.Theme;
export type DirectoryName = PavoDesktop.DirectoryName;
export type NotificationOptions = PavoDesktop.NotificationOptions;
export type Window = PavoDesktop.Window;
export type Webview = PavoDesktop.Webview;
export type WebviewWindow = PavoDesktop.WebviewWindow;
export type Channel<T = unknown> = PavoDesktop.Channel<T>;
export type Resource = PavoDesktop.Resource;
export type LogicalSize = PavoDesktop.dpi.LogicalSize;
export type PhysicalSize = PavoDesktop.dpi.PhysicalSize;
export type LogicalPosition = PavoDesktop.dpi.LogicalPosition;
export type PhysicalPosition = PavoDesktop.dpi.PhysicalPosition;
export type Image = PavoDesktop.image.Image;
export type Menu = PavoDesktop.menu.Menu;
export type Submenu = PavoDesktop.menu.Submenu;
export type MenuItem = PavoDesktop.menu.MenuItem;
export type CheckMenuItem = PavoDesktop.menu.CheckMenuItem;
export type IconMenuItem = PavoDesktop.menu.IconMenuItem;
export type PredefinedMenuItem = PavoDesktop.menu.PredefinedMenuItem;
export type MenuItemOptions = PavoDesktop.menu.ItemOptions;

// The fifteen members. Outside the desktop each call rejects with NOT_DESKTOP.
export const app = member("app");
export const core = member("core");
export const dpi = member("dpi");
export const event = member("event");
export const image = member("image");
export const menu = member("menu");
export const mocks = member("mocks");
export const path = member("path");
export const tray = member("tray");
export const webview = member("webview");
export const webviewWindow = member("webviewWindow");
export const window = member("window");
export const notification = member("notification");
export const opener = member("opener");
export const windowState = member("windowState");

/** Calls a bridge command: "plugin:<service>|<command>". Rejects with a PavoError. */
export function invoke<T = unknown>(
  cmd: string,
  payload?: PavoDesktop.InvokePayload,
  options?: PavoDesktop.InvokeOptions
): Promise<T> {
  const api = desktopApi();
  if (api === null) {
    return Promise.reject(notDesktop(cmd));
  }
  return api.core.invoke<T>(cmd, payload, options).catch((reason: unknown) => {
    throw PavoError.from(reason, cmd);
  });
}
