// TypeScript declarations of `window.__PAVO__`, the page API that the Pavo
// desktop shell gives the pages of its window. The npm package @pavo/desktop
// brings them (with detection, error codes and typed events); a project that
// uses the global alone adds this file to its compilation (a triple-slash
// reference, or "files"/"include" in tsconfig.json). docs/page-api.md says
// what each call does.
//
// `window.__PAVO__` is absent in a browser tab, in a frame and on a server:
// test `window.isPavo === true` (or the package's isDesktop()) before use.
//
// Every function that reaches the shell returns a promise, except
// notification.sendNotification, which returns at once. A refused call
// rejects with a text (a string, not an Error), such as
// "Command plugin:window|set_title not allowed by ACL". Declarations marked
// @deprecated are always refused by this shell; the tag says why.
//
// Sizes and positions from the shell are physical pixels.

declare namespace PavoDesktop {
  /** The text a rejected call gives: why the shell refused it. */
  type ErrorText = string;

  /** Options passed on as the request's headers. */
  interface InvokeOptions {
    headers?: Record<string, string> | Headers;
  }

  /**
   * What `invoke` sends: an object of arguments (a `Map` is sent as a plain
   * object, an object with a `__PAVO_TO_IPC_KEY__` method as that method's
   * result, a `Uint8Array` or `ArrayBuffer` inside it as an array of byte
   * values), or bytes (an `ArrayBuffer`, a typed array, or a plain array,
   * which travels as bytes, not as a JSON array).
   */
  type InvokePayload = object;

  // ----- core -----

  /** An ordered stream of messages that a service sends to this page. */
  class Channel<T = unknown> {
    constructor(onmessage?: (message: T) => void);
    /** The identifier the service sends the messages to. */
    readonly id: number;
    onmessage: (message: T) => void;
    /** What the bridge sends in the channel's place. */
    __PAVO_TO_IPC_KEY__(): string;
    toJSON(): string;
  }

  /**
   * An object the page made through a service (an image, a menu item), kept
   * by the shell under its number until the page closes it or navigates away.
   * A later call with a closed number rejects.
   */
  class Resource {
    constructor(rid: number);
    readonly rid: number;
    close(): Promise<null>;
  }

  interface Core {
    /** Calls a command: "plugin:<service>|<command>". */
    invoke<T = unknown>(cmd: string, payload?: InvokePayload, options?: InvokeOptions): Promise<T>;
    /** Registers a function the shell may call back; returns its identifier. */
    transformCallback<T = unknown>(callback?: (response: T) => void, once?: boolean): number;
    /**
     * "<protocol>://localhost/" followed by the encoded path. Nothing serves
     * such a URL in this shell: its asset scope is empty, so an `asset:` URL
     * does not load.
     */
    convertFileSrc(filePath: string, protocol?: string): string;
    /**
     * True in the shell. Outside it there is no `__PAVO__` to call this on
     * (except where a test loads the page API script): test `window.isPavo`.
     */
    isPavo(): boolean;
    readonly Channel: typeof Channel;
    readonly Resource: typeof Resource;
    /** The key under which an object names what the bridge sends in its place. */
    readonly SERIALIZE_TO_IPC_FN: "__PAVO_TO_IPC_KEY__";
  }

  // ----- app -----

  interface App {
    /** "Pavo". */
    getName(): Promise<string>;
    /** The application's version, "0.1.0". */
    getVersion(): Promise<string>;
    /** The bundle identifier, "ai.pavo.desktop". */
    getIdentifier(): Promise<string>;
    /** The version of the desktop shell itself. */
    getShellVersion(): Promise<string>;
    /** The package format it was installed from; null for a build run from its tree. */
    getBundleType(): Promise<"deb" | "rpm" | "appimage" | null>;
    /**
     * True: the shell's window system could hold several windows, but the
     * permission table refuses `Window.create` to every page, so a page still
     * cannot open one.
     */
    supportsMultipleWindows(): Promise<boolean>;
  }

  // ----- dpi -----

  namespace dpi {
    /** A size in logical (CSS) pixels. */
    class LogicalSize {
      constructor(width: number, height: number);
      readonly type: "Logical";
      width: number;
      height: number;
      toLogical(): LogicalSize;
      /** Throws a TypeError for a scale factor that is not a positive finite number. */
      toPhysical(scaleFactor: number): PhysicalSize;
    }

    /** A size in physical (screen) pixels: whole numbers, rounded when made. */
    class PhysicalSize {
      constructor(width: number, height: number);
      readonly type: "Physical";
      width: number;
      height: number;
      toLogical(scaleFactor: number): LogicalSize;
      toPhysical(): PhysicalSize;
    }

    class LogicalPosition {
      constructor(x: number, y: number);
      readonly type: "Logical";
      x: number;
      y: number;
      toLogical(): LogicalPosition;
      toPhysical(scaleFactor: number): PhysicalPosition;
    }

    class PhysicalPosition {
      constructor(x: number, y: number);
      readonly type: "Physical";
      x: number;
      y: number;
      toLogical(scaleFactor: number): LogicalPosition;
      toPhysical(): PhysicalPosition;
    }
  }

  interface Dpi {
    readonly LogicalSize: typeof dpi.LogicalSize;
    readonly PhysicalSize: typeof dpi.PhysicalSize;
    readonly LogicalPosition: typeof dpi.LogicalPosition;
    readonly PhysicalPosition: typeof dpi.PhysicalPosition;
  }

  // ----- event -----

  type TargetKindName = "Any" | "AnyLabel" | "Window" | "Webview" | "WebviewWindow";

  /** Whom an event is for: a label alone means every window and web view of that label. */
  type EventTarget =
    | string
    | { kind: "Any" }
    | { kind: "AnyLabel" | "Window" | "Webview" | "WebviewWindow"; label: string };

  interface Event<T> {
    /** The event's name. */
    event: string;
    /** The listener's identifier. */
    id: number;
    payload: T;
  }

  /** Removes the listener again. */
  type UnlistenFn = () => Promise<null>;

  interface ListenOptions {
    target?: EventTarget;
  }

  /** A size in physical pixels, as the window events carry it. */
  interface SizePayload {
    width: number;
    height: number;
  }

  /** A position in physical pixels, as the window events carry it. */
  interface PositionPayload {
    x: number;
    y: number;
  }

  /** The window events the shell sends, by name, with their payloads. */
  interface WindowEvents {
    /** The window's inner size changed: the web view's size, as `innerSize()` answers. */
    "pavo://resize": SizePayload;
    /** The window's outer position on the desktop, once it settles. */
    "pavo://move": PositionPayload;
    /** The user or the window manager asked to close it; listening does not prevent the close. */
    "pavo://close-requested": null;
    /** The window is gone. */
    "pavo://destroyed": null;
    "pavo://focus": null;
    "pavo://blur": null;
    /** The scale factor changed; `size` is the inner size at the new scale. */
    "pavo://scale-change": { scaleFactor: number; size: SizePayload };
    /** The desktop's colour-scheme preference changed. */
    "pavo://theme-changed": Theme;
    /** Files were dragged over the page; absolute paths, position from the page's top-left corner. */
    "pavo://drag-enter": { paths: string[]; position: PositionPayload };
    "pavo://drag-over": { position: PositionPayload };
    "pavo://drag-drop": { paths: string[]; position: PositionPayload };
    /** The drag left the page or was cancelled. */
    "pavo://drag-leave": null;
  }

  /** An event name of the page's own: anything but the shell's `pavo://` names. */
  type PageEventName<N extends string> = N extends `pavo://${string}` ? never : N;

  interface Events {
    readonly TargetKind: { readonly [K in TargetKindName]: K };
    /** A window event of the shell, with its payload typed. */
    listen<K extends keyof WindowEvents>(event: K, handler: (event: Event<WindowEvents[K]>) => void,
      options?: ListenOptions): Promise<UnlistenFn>;
    /** Names hold only letters, digits, "-", "/", ":" and "_". */
    listen<T = unknown, N extends string = string>(event: PageEventName<N>, handler: (event: Event<T>) => void,
      options?: ListenOptions): Promise<UnlistenFn>;
    /** Like listen; the listener is removed before its first run. */
    once<K extends keyof WindowEvents>(event: K, handler: (event: Event<WindowEvents[K]>) => void,
      options?: ListenOptions): Promise<UnlistenFn>;
    once<T = unknown, N extends string = string>(event: PageEventName<N>, handler: (event: Event<T>) => void,
      options?: ListenOptions): Promise<UnlistenFn>;
    emit(event: string, payload?: unknown): Promise<null>;
    emitTo(target: EventTarget, event: string, payload?: unknown): Promise<null>;
  }

  // ----- image, menu, tray -----

  /** An encoded PNG, JPEG or ICO file, or an `Image`, where a command takes an image. */
  type ImageSource = image.Image | ArrayBuffer | ArrayBufferView | number[];

  namespace image {
    /**
     * Pixels held by the shell: at most 16777216 (4096 x 4096); RGBA, four
     * bytes a pixel, not premultiplied.
     */
    class Image extends Resource {
      /** `rgba` must hold exactly width x height x 4 bytes. */
      static new(rgba: ArrayBuffer | ArrayBufferView | number[], width: number, height: number): Promise<Image>;
      /** A PNG, JPEG or ICO file's bytes. */
      static fromBytes(bytes: ArrayBuffer | ArrayBufferView | number[]): Promise<Image>;
      /** An absolute path to a PNG, JPEG or ICO file. */
      static fromPath(path: string): Promise<Image>;
      rgba(): Promise<Uint8Array>;
      size(): Promise<{ width: number; height: number }>;
    }
  }

  interface Image {
    readonly Image: typeof image.Image;
    /** What a command that takes an image is sent: an image's rid, or the file's bytes. */
    transformImage(image: ImageSource | null | undefined): number | number[] | null;
  }

  namespace menu {
    type ItemKind = "Menu" | "Submenu" | "MenuItem" | "Check" | "Icon" | "Predefined";
    type AnyItem = Submenu | MenuItem | CheckMenuItem | IconMenuItem | PredefinedMenuItem;
    type PredefinedName =
      | "Separator" | "Undo" | "Redo" | "Cut" | "Copy" | "Paste" | "SelectAll" | "Minimize" | "Maximize"
      | "Fullscreen" | "CloseWindow" | "Quit" | "Services" | "Hide" | "HideOthers" | "ShowAll";

    interface ItemOptions {
      id?: string;
      text?: string;
      enabled?: boolean;
      /** "CmdOrCtrl+Shift+K": modifiers (CmdOrCtrl is Control here), then one key. */
      accelerator?: string;
      /** Called with the item's id when the user activates it. */
      action?: (id: string) => void;
    }
    interface CheckItemOptions extends ItemOptions {
      checked?: boolean;
    }
    interface IconItemOptions extends ItemOptions {
      icon?: ImageSource;
    }
    interface PredefinedItemOptions {
      item: PredefinedName | { About: { name?: string; version?: string } };
      id?: string;
      text?: string;
    }
    type ItemSource = AnyItem | ItemOptions | CheckItemOptions | IconItemOptions | PredefinedItemOptions | SubmenuOptions;
    interface SubmenuOptions {
      id?: string;
      text?: string;
      enabled?: boolean;
      items?: ItemSource[];
    }
    interface MenuOptions {
      id?: string;
      items?: ItemSource[];
      /** Called with the id of any item activated while this menu is shown. */
      action?: (id: string) => void;
    }

    abstract class MenuItemBase extends Resource {
      readonly id: string;
      readonly kind: ItemKind;
    }

    abstract class TextItem extends MenuItemBase {
      text(): Promise<string>;
      setText(text: string): Promise<null>;
      isEnabled(): Promise<boolean>;
      setEnabled(enabled: boolean): Promise<null>;
    }

    abstract class ItemHolder extends TextItem {
      append(items: ItemSource | ItemSource[]): Promise<null>;
      prepend(items: ItemSource | ItemSource[]): Promise<null>;
      /** Rejects for a position past the end. */
      insert(items: ItemSource | ItemSource[], position: number): Promise<null>;
      /** Rejects when the item is not directly in this menu. */
      remove(item: AnyItem): Promise<null>;
      /** null when nothing is at the position. */
      removeAt(position: number): Promise<AnyItem | null>;
      items(): Promise<AnyItem[]>;
      /** The item with that id at any depth, or null. */
      get(id: string): Promise<AnyItem | null>;
      /**
       * A context menu at `at` (CSS pixels from the page's top-left corner: a
       * `LogicalPosition` or `{x, y}`, never a `PhysicalPosition`), or at the
       * pointer. Resolves once the menu is shown, before the user picks: the
       * pick calls the item's `action`. Nothing tells the page when the menu is
       * dismissed without a pick.
       */
      popup(at?: { x: number; y: number; type?: "Logical" } | null, window?: string | { label: string } | null): Promise<null>;
    }

    class Menu extends ItemHolder {
      static new(options?: MenuOptions): Promise<Menu>;
      /** A menu equal to the shell's own menu bar. */
      static default(): Promise<Menu>;
      /** The main window's menu bar becomes this menu; resolves with the one it had. */
      setAsAppMenu(): Promise<Menu | null>;
      setAsWindowMenu(window?: string | { label: string } | null): Promise<Menu | null>;
    }

    class Submenu extends ItemHolder {
      static new(options?: SubmenuOptions): Promise<Submenu>;
      /** macOS only; accepted with no effect here. */
      setAsWindowsMenuForNSApp(): Promise<null>;
      /** macOS only; accepted with no effect here. */
      setAsHelpMenuForNSApp(): Promise<null>;
    }

    class MenuItem extends TextItem {
      static new(options?: ItemOptions): Promise<MenuItem>;
      setAccelerator(accelerator: string | null): Promise<null>;
    }

    class CheckMenuItem extends TextItem {
      static new(options?: CheckItemOptions): Promise<CheckMenuItem>;
      setAccelerator(accelerator: string | null): Promise<null>;
      isChecked(): Promise<boolean>;
      setChecked(checked: boolean): Promise<null>;
    }

    class IconMenuItem extends TextItem {
      static new(options?: IconItemOptions): Promise<IconMenuItem>;
      setAccelerator(accelerator: string | null): Promise<null>;
      setIcon(icon: ImageSource | null): Promise<null>;
    }

    /** Services, Hide, HideOthers and ShowAll are macOS's: menus here leave them out. */
    class PredefinedMenuItem extends MenuItemBase {
      static new(options: PredefinedItemOptions): Promise<PredefinedMenuItem>;
      text(): Promise<string>;
      setText(text: string): Promise<null>;
    }
  }

  interface Menu {
    readonly Menu: typeof menu.Menu;
    readonly Submenu: typeof menu.Submenu;
    readonly MenuItem: typeof menu.MenuItem;
    readonly CheckMenuItem: typeof menu.CheckMenuItem;
    readonly IconMenuItem: typeof menu.IconMenuItem;
    readonly PredefinedMenuItem: typeof menu.PredefinedMenuItem;
  }

  namespace tray {
    /** This shell runs no tray service: every method rejects with "plugin tray not found". */
    class TrayIcon extends Resource {
      readonly id: string;
      /** @deprecated This shell runs no tray service: rejects with "plugin tray not found". */
      static new(options?: Record<string, unknown>): Promise<never>;
      /** @deprecated This shell runs no tray service: rejects with "plugin tray not found". */
      static getById(id: string): Promise<never>;
      /** @deprecated This shell runs no tray service: rejects with "plugin tray not found". */
      static removeById(id: string): Promise<never>;
      /** @deprecated This shell runs no tray service: rejects with "plugin tray not found". */
      setIcon(icon: ImageSource | null): Promise<never>;
      /** @deprecated This shell runs no tray service: rejects with "plugin tray not found". */
      setMenu(menu: menu.Menu | menu.Submenu | null): Promise<never>;
      /** @deprecated This shell runs no tray service: rejects with "plugin tray not found". */
      setTooltip(tooltip: string | null): Promise<never>;
      /** @deprecated This shell runs no tray service: rejects with "plugin tray not found". */
      setTitle(title: string | null): Promise<never>;
      /** @deprecated This shell runs no tray service: rejects with "plugin tray not found". */
      setVisible(visible: boolean): Promise<never>;
      /** @deprecated This shell runs no tray service: rejects with "plugin tray not found". */
      setTempDirPath(path: string | null): Promise<never>;
      /** @deprecated This shell runs no tray service: rejects with "plugin tray not found". */
      setIconAsTemplate(asTemplate: boolean): Promise<never>;
      /** @deprecated This shell runs no tray service: rejects with "plugin tray not found". */
      setIconWithAsTemplate(icon: ImageSource | null, asTemplate: boolean): Promise<never>;
      /** @deprecated This shell runs no tray service: rejects with "plugin tray not found". */
      setShowMenuOnLeftClick(onLeft: boolean): Promise<never>;
    }
  }

  interface Tray {
    readonly TrayIcon: typeof tray.TrayIcon;
  }

  // ----- mocks -----

  interface Mocks {
    /**
     * Outside the shell only (it throws inside): every call goes to `handler`,
     * whose return value, or the promise it returns, settles the call. A value
     * it throws rejects the call.
     */
    mockIPC(handler: (cmd: string, payload: unknown, options?: InvokeOptions) => unknown): void;
    /** Outside the shell only: the page's windows, the current one first. */
    mockWindows(current: string, ...additionalWindows: string[]): void;
    /** Outside the shell only: forgets the mocks. */
    clearMocks(): void;
  }

  // ----- path -----

  type DirectoryName =
    | "audio" | "cache" | "config" | "data" | "localData" | "document" | "download" | "picture" | "public"
    | "video" | "resource" | "temp" | "appConfig" | "appData" | "appLocalData" | "appCache" | "appLog"
    | "desktop" | "executable" | "font" | "home" | "runtime" | "template";

  interface BaseDirectories {
    readonly Audio: "audio";
    readonly Cache: "cache";
    readonly Config: "config";
    readonly Data: "data";
    readonly LocalData: "localData";
    readonly Document: "document";
    readonly Download: "download";
    readonly Picture: "picture";
    readonly Public: "public";
    readonly Video: "video";
    readonly Resource: "resource";
    readonly Temp: "temp";
    readonly AppConfig: "appConfig";
    readonly AppData: "appData";
    readonly AppLocalData: "appLocalData";
    readonly AppCache: "appCache";
    readonly AppLog: "appLog";
    readonly Desktop: "desktop";
    readonly Executable: "executable";
    readonly Font: "font";
    readonly Home: "home";
    readonly Runtime: "runtime";
    readonly Template: "template";
  }

  interface Path {
    readonly BaseDirectory: BaseDirectories;
    readonly sep: "/";
    readonly delimiter: ":";
    /** The folder, with `path` joined to it when given. Rejects for a folder the desktop does not define. */
    resolveDirectory(directory: DirectoryName, path?: string): Promise<string>;
    /** A path inside the program's installed data folder. */
    resolveResource(path: string): Promise<string>;
    /** Absolute, normalized, without a trailing slash. */
    resolve(...paths: string[]): Promise<string>;
    normalize(path: string): Promise<string>;
    join(...paths: string[]): Promise<string>;
    dirname(path: string): Promise<string>;
    extname(path: string): Promise<string>;
    basename(path: string, ext?: string): Promise<string>;
    isAbsolute(path: string): Promise<boolean>;
    audioDir(): Promise<string>;
    cacheDir(): Promise<string>;
    configDir(): Promise<string>;
    dataDir(): Promise<string>;
    localDataDir(): Promise<string>;
    documentDir(): Promise<string>;
    downloadDir(): Promise<string>;
    pictureDir(): Promise<string>;
    publicDir(): Promise<string>;
    videoDir(): Promise<string>;
    resourceDir(): Promise<string>;
    tempDir(): Promise<string>;
    appConfigDir(): Promise<string>;
    appDataDir(): Promise<string>;
    appLocalDataDir(): Promise<string>;
    appCacheDir(): Promise<string>;
    appLogDir(): Promise<string>;
    desktopDir(): Promise<string>;
    executableDir(): Promise<string>;
    fontDir(): Promise<string>;
    homeDir(): Promise<string>;
    runtimeDir(): Promise<string>;
    templateDir(): Promise<string>;
  }

  // ----- window -----

  interface Monitor {
    /** null when the display gives the monitor no name. */
    name: string | null;
    size: dpi.PhysicalSize;
    position: dpi.PhysicalPosition;
    /** The part that windows may cover, without the desktop's panels. */
    workArea: { position: dpi.PhysicalPosition; size: dpi.PhysicalSize };
    scaleFactor: number;
  }

  type Theme = "light" | "dark";

  /**
   * A window of the shell, by label. The reading methods answer; the methods
   * that would change a window reject with the permission table's refusal.
   */
  class Window {
    constructor(label: string);
    readonly label: string;

    /**
     * Refused: pages cannot create windows.
     * @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window.
     */
    static create(label: string, options?: Record<string, unknown>): Promise<never>;

    title(): Promise<string>;
    /** The web view's area: the page's viewport in physical pixels. */
    innerSize(): Promise<dpi.PhysicalSize>;
    /** The frame with its decorations. */
    outerSize(): Promise<dpi.PhysicalSize>;
    /** The web view's top-left corner on the screen. */
    innerPosition(): Promise<dpi.PhysicalPosition>;
    outerPosition(): Promise<dpi.PhysicalPosition>;
    scaleFactor(): Promise<number>;
    isFullscreen(): Promise<boolean>;
    isMaximized(): Promise<boolean>;
    isMinimized(): Promise<boolean>;
    isFocused(): Promise<boolean>;
    isDecorated(): Promise<boolean>;
    isResizable(): Promise<boolean>;
    isMaximizable(): Promise<boolean>;
    isMinimizable(): Promise<boolean>;
    isClosable(): Promise<boolean>;
    isVisible(): Promise<boolean>;
    isEnabled(): Promise<boolean>;
    isAlwaysOnTop(): Promise<boolean>;
    /** null when the desktop gives no way to tell. */
    theme(): Promise<Theme | null>;
    currentMonitor(): Promise<Monitor | null>;
    primaryMonitor(): Promise<Monitor | null>;
    availableMonitors(): Promise<Monitor[]>;
    /** The monitor that holds a point given in physical pixels; null for none. */
    monitorFromPoint(x: number, y: number): Promise<Monitor | null>;
    cursorPosition(): Promise<dpi.PhysicalPosition>;
    /** Maximises or restores a resizable window, as a double click on a drag region does. */
    internalToggleMaximize(): Promise<null>;
    /**
     * Android's: rejects on a desktop.
     * @deprecated Android's: rejects with "activity_name is not supported on this platform".
     */
    activityName(): Promise<never>;
    /**
     * iOS's: rejects on a desktop.
     * @deprecated iOS's: rejects with "scene_identifier is not supported on this platform".
     */
    sceneIdentifier(): Promise<never>;

    // Refused by the permission table: each rejects with its "not allowed by ACL" text.
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    center(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    close(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    destroy(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    hide(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    maximize(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    minimize(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setFocus(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    show(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    startDragging(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    toggleMaximize(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    unmaximize(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    unminimize(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    requestUserAttention(value: unknown): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setAlwaysOnBottom(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setAlwaysOnTop(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setBackgroundColor(value: unknown): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setBadgeCount(value?: number): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setBadgeLabel(value?: string): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setClosable(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setContentProtected(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setCursorGrab(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setCursorIcon(value: string): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setCursorPosition(value: dpi.LogicalPosition | dpi.PhysicalPosition): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setCursorVisible(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setDecorations(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setEffects(value: unknown): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setEnabled(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setFocusable(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setFullscreen(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setIcon(value: unknown): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setIgnoreCursorEvents(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setMaxSize(value: dpi.LogicalSize | dpi.PhysicalSize | null): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setMaximizable(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setMinSize(value: dpi.LogicalSize | dpi.PhysicalSize | null): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setMinimizable(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setOverlayIcon(value?: unknown): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setPosition(value: dpi.LogicalPosition | dpi.PhysicalPosition): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setProgressBar(value: unknown): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setResizable(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setShadow(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setSimpleFullscreen(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setSize(value: dpi.LogicalSize | dpi.PhysicalSize): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setSizeConstraints(value: unknown): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setSkipTaskbar(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setTheme(value: Theme | null): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setTitle(value: string): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setTitleBarStyle(value: string): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    setVisibleOnAllWorkspaces(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create, move, resize, retitle or close a window. */
    startResizeDragging(value: string): Promise<never>;
  }

  interface Windows {
    readonly Window: typeof Window;
    /** The window this page is in. */
    getCurrentWindow(): Window;
    /** A promise, unlike getCurrentWindow(): the shell is asked. */
    getAllWindows(): Promise<Window[]>;
    currentMonitor(): Promise<Monitor | null>;
    primaryMonitor(): Promise<Monitor | null>;
    availableMonitors(): Promise<Monitor[]>;
    monitorFromPoint(x: number, y: number): Promise<Monitor | null>;
    cursorPosition(): Promise<dpi.PhysicalPosition>;
  }

  // ----- webview -----

  /**
   * A web view, by label: each window of this shell has one, of its label.
   * The methods that would change it reject with the permission table's refusal.
   */
  class Webview {
    constructor(label: string, windowLabel?: string);
    readonly label: string;
    readonly windowLabel: string;

    /**
     * Refused: pages cannot create web views.
     * @deprecated Refused by the permission table: a page cannot create or change a web view.
     */
    static create(label: string, options?: Record<string, unknown>): Promise<never>;

    /** Its place in the window's client area, below the menu bar. */
    position(): Promise<dpi.PhysicalPosition>;
    size(): Promise<dpi.PhysicalSize>;
    /** Opens or closes the inspector in a development build; nothing in a product build. */
    internalToggleDevtools(): Promise<null>;

    /** @deprecated Refused by the permission table: a page cannot create or change a web view. */
    clearAllBrowsingData(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create or change a web view. */
    print(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create or change a web view. */
    reparent(windowLabel: string): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create or change a web view. */
    setAutoResize(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create or change a web view. */
    setBackgroundColor(value: unknown): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create or change a web view. */
    setFocus(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create or change a web view. */
    setPosition(value: dpi.LogicalPosition | dpi.PhysicalPosition): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create or change a web view. */
    setSize(value: dpi.LogicalSize | dpi.PhysicalSize): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create or change a web view. */
    setZoom(value: number): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create or change a web view. */
    close(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create or change a web view. */
    hide(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create or change a web view. */
    show(): Promise<never>;
  }

  interface Webviews {
    readonly Webview: typeof Webview;
    getCurrentWebview(): Webview;
    getAllWebviews(): Promise<Webview[]>;
  }

  /** A window and the web view that fills it, as one: the window's methods, and the web view's own. */
  class WebviewWindow extends Window {
    /**
     * Refused: pages cannot create windows.
     * @deprecated Refused by the permission table: a page cannot create or change a web view.
     */
    static create(label: string, options?: Record<string, unknown>): Promise<never>;

    position(): Promise<dpi.PhysicalPosition>;
    size(): Promise<dpi.PhysicalSize>;
    internalToggleDevtools(): Promise<null>;
    /** @deprecated Refused by the permission table: a page cannot create or change a web view. */
    clearAllBrowsingData(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create or change a web view. */
    print(): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create or change a web view. */
    reparent(windowLabel: string): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create or change a web view. */
    setAutoResize(value: boolean): Promise<never>;
    /** @deprecated Refused by the permission table: a page cannot create or change a web view. */
    setZoom(value: number): Promise<never>;
  }

  interface WebviewWindows {
    readonly WebviewWindow: typeof WebviewWindow;
    getCurrentWebviewWindow(): WebviewWindow;
    getAllWebviewWindows(): Promise<WebviewWindow[]>;
  }

  // ----- the services' members -----

  interface NotificationOptions {
    title: string;
    body?: string;
    icon?: string;
    sound?: string;
    [option: string]: unknown;
  }

  interface Notifications {
    /**
     * Shows a notification through the page's `Notification`. Returns at
     * once, not a promise: a refusal is not reported to the page.
     */
    sendNotification(options: NotificationOptions | string): void;
    requestPermission(): Promise<NotificationPermission>;
    isPermissionGranted(): Promise<boolean>;
    // Not on this platform: each rejects.
    /** @deprecated Not offered on this platform: rejects with "Command <command> not found". */
    registerActionTypes(types: unknown[]): Promise<never>;
    /** @deprecated Not offered on this platform: rejects with "Command <command> not found". */
    pending(): Promise<never>;
    /** @deprecated Not offered on this platform: rejects with "Command <command> not found". */
    cancel(notifications: number[]): Promise<never>;
    /** @deprecated Not offered on this platform: rejects with "Command <command> not found". */
    cancelAll(): Promise<never>;
    /** @deprecated Not offered on this platform: rejects with "Command <command> not found". */
    active(): Promise<never>;
    /** @deprecated Not offered on this platform: rejects with "Command <command> not found". */
    removeActive(notifications: unknown[]): Promise<never>;
    /** @deprecated Not offered on this platform: rejects with "Command <command> not found". */
    removeAllActive(): Promise<never>;
    /** @deprecated Not offered on this platform: rejects with "Command <command> not found". */
    createChannel(channel: Record<string, unknown>): Promise<never>;
    /** @deprecated Not offered on this platform: rejects with "Command <command> not found". */
    removeChannel(id: string): Promise<never>;
    /** @deprecated Not offered on this platform: rejects with "Command <command> not found". */
    channels(): Promise<never>;
    /** @deprecated Not offered on this platform: rejects with "Command <command> not found". */
    onNotificationReceived(callback: (notification: unknown) => void): Promise<never>;
    /** @deprecated Not offered on this platform: rejects with "Command <command> not found". */
    onAction(callback: (action: unknown) => void): Promise<never>;
  }

  interface Opener {
    /** Opens a web, mail or telephone URL with the system's handler. */
    openUrl(url: string, openWith?: string): Promise<null>;
    /**
     * Refused by the permission table.
     * @deprecated Refused by the permission table from every origin.
     */
    openPath(path: string, openWith?: string): Promise<never>;
    /** Shows the items, selected, in the file manager. */
    revealItemInDir(paths: string | string[]): Promise<null>;
  }

  /** Window geometry saving; the permission table refuses every call. */
  interface WindowState {
    readonly SIZE: 1;
    readonly POSITION: 2;
    readonly MAXIMIZED: 4;
    readonly VISIBLE: 8;
    readonly DECORATIONS: 16;
    readonly FULLSCREEN: 32;
    readonly ALL: 63;
    /** @deprecated Refused by the permission table: the shell saves and restores the window itself. */
    saveWindowState(flags?: number): Promise<never>;
    /** @deprecated Refused by the permission table: the shell saves and restores the window itself. */
    restoreState(label: string, flags?: number): Promise<never>;
    /** @deprecated Refused by the permission table: the shell saves and restores the window itself. */
    restoreStateCurrent(flags?: number): Promise<never>;
    /** @deprecated Refused by the permission table: the shell saves and restores the window itself. */
    filename(): Promise<never>;
  }

  /** `window.__PAVO__`. */
  interface Api {
    readonly app: App;
    readonly core: Core;
    readonly dpi: Dpi;
    readonly event: Events;
    readonly image: Image;
    readonly menu: Menu;
    readonly mocks: Mocks;
    readonly path: Path;
    readonly tray: Tray;
    readonly webview: Webviews;
    readonly webviewWindow: WebviewWindows;
    readonly window: Windows;
    readonly notification: Notifications;
    readonly opener: Opener;
    readonly windowState: WindowState;
  }
}

interface Window {
  /**
   * The Pavo shell's page API: present in every document of its main window,
   * absent in a browser tab, a frame or a server. Test `isPavo` first.
   */
  readonly __PAVO__?: PavoDesktop.Api;
  /** `true` in every document of the shell's main window; absent elsewhere. */
  readonly isPavo?: true;
}
