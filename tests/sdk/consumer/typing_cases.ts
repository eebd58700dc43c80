/// <reference types="@pavo/desktop/global" />
// What a team's strict TypeScript code may and may not write against the
// installed @pavo/desktop package. Each `@ts-expect-error` marks a line that
// must not compile; the check fails when one compiles after all, or when any
// other line does not.

import {
  app, capabilities, core, emit, invoke, isDesktop, listen, menu, notification, once, opener, PavoError,
  window as pavoWindow, type AppEvents, type Monitor, type PavoErrorCode, type PhysicalSize,
} from "@pavo/desktop";
import { installDesktop } from "@pavo/desktop/testing";

declare module "@pavo/desktop" {
  interface AppEvents {
    "document-saved": { id: number };
  }
}

export async function detection(): Promise<void> {
  // @ts-expect-error: absent in a browser tab, so it must be tested first
  await window.__PAVO__.app.getName();
  if (window.isPavo === true && window.__PAVO__ !== undefined) {
    const name: string = await window.__PAVO__.app.getName();
    void name;
  }
  if (isDesktop()) {
    const name: string = await app.getName();
    const bundle: "deb" | "rpm" | "appimage" | null = await app.getBundleType();
    void [name, bundle];
  }
  const can: boolean = capabilities().tray || capabilities().assetProtocol;
  // @ts-expect-error: the answer is read-only
  capabilities().tray = true;
  void can;
}

export async function windowEvents(): Promise<void> {
  const unlisten = await listen("pavo://resize", (e) => {
    const width: number = e.payload.width;
    const listener: number = e.id;
    void [width, listener];
  });
  await unlisten();
  await listen("pavo://theme-changed", (e) => {
    const theme: "light" | "dark" = e.payload;
    void theme;
  });
  await once("pavo://drag-drop", (e) => e.payload.paths.map((p: string) => p.length + e.payload.position.x));
  await listen("pavo://close-requested", (e) => {
    const nothing: null = e.payload;
    void nothing;
  });
  // @ts-expect-error: no such window event
  await listen("pavo://resized", () => {});
  // @ts-expect-error: a resize carries a size, not a position
  await listen("pavo://resize", (e) => e.payload.x);
  // @ts-expect-error: the payload of a theme change is a text
  await listen("pavo://theme-changed", (e: { payload: number }) => e.payload);
  // @ts-expect-error: the page does not send the shell's events
  await emit("pavo://resize", { width: 1, height: 1 });
  // @ts-expect-error: a misspelt option
  await listen("pavo://focus", () => {}, { targt: "main" });
}

export async function appEvents(): Promise<void> {
  await listen("document-saved", (e) => e.payload.id.toFixed());
  await emit("document-saved", { id: 1 });
  // @ts-expect-error: the declared payload has a numeric id
  await emit("document-saved", { id: "1" });
  await listen<{ at: string }>("comment-added", (e) => e.payload.at.trim());
  await emit("comment-added", { at: "now" });
  const typed: AppEvents["document-saved"] = { id: 2 };
  void typed;
}

interface SaveArgs {
  label: string;
  flags: number;
}

export async function invoking(): Promise<void> {
  const args: SaveArgs = { label: "main", flags: 63 };
  await invoke("plugin:window|inner_size", args);
  await invoke("plugin:app|name", new Map([["a", 1]]));
  await invoke("plugin:app|name", { __PAVO_TO_IPC_KEY__: () => ({ a: 1 }) });
  await invoke("plugin:app|name", new Uint8Array([1, 2]));
  await core.invoke("plugin:app|name", args);
  const size: PhysicalSize = await pavoWindow.getCurrentWindow().innerSize();
  const monitors: Monitor[] = await pavoWindow.availableMonitors();
  // @ts-expect-error: a payload is an object or bytes, not a text
  await invoke("plugin:app|name", "name");
  void [size, monitors];
}

export async function menus(): Promise<void> {
  const separator = await menu.PredefinedMenuItem.new({ item: "Separator", id: "sep" });
  const context = await menu.Menu.new({ items: [separator, { text: "Copy", action: (id: string) => id }] });
  await context.popup({ x: 10, y: 20 });
  const { LogicalPosition, PhysicalPosition } = (await import("@pavo/desktop")).dpi;
  await context.popup(new LogicalPosition(10, 20));
  // @ts-expect-error: popup takes CSS pixels, not physical ones
  await context.popup(new PhysicalPosition(10, 20));
  // @ts-expect-error: a misspelt predefined item
  await menu.PredefinedMenuItem.new({ item: "Separatr" });
}

export async function errors(): Promise<void> {
  notification.sendNotification({ title: "Hi" });
  // @ts-expect-error: sendNotification returns at once, there is nothing to await
  await notification.sendNotification("Hi").then(() => {});
  try {
    await opener.openUrl("file:///etc/hosts");
  } catch (error) {
    if (error instanceof PavoError) {
      const code: PavoErrorCode = error.code;
      const command: string = error.command;
      // @ts-expect-error: no such code
      if (error.code === "NOT_ALOWED") void command;
      void code;
    }
  }
}

export function testing(): void {
  const desktop = installDesktop();
  desktop.answer("plugin:app|name", "Pavo").refuse("plugin:app|version");
  desktop.emit("pavo://resize", { width: 1, height: 2 });
  desktop.emit("document-saved", { id: 1 }, "main");
  // @ts-expect-error: a resize's payload has a height
  desktop.emit("pavo://resize", { width: 1 });
  const cmds: string[] = desktop.calls.map((call) => call.cmd);
  desktop.uninstall();
  void cmds;
}
