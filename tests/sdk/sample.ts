// A page of the hosted application that calls every function of the page API
// once, as its developers would write it. It is type-checked, never run: the
// check fails when a declaration and its use no longer agree.

if (window.isPavo !== true || window.__PAVO__ === undefined) {
  throw new Error("not in the Pavo shell");
}
const pavo = window.__PAVO__;

async function core(): Promise<void> {
  const name: string = await pavo.core.invoke<string>("plugin:app|name");
  const bytes: unknown = await pavo.core.invoke("plugin:app|version", new Uint8Array([1, 2]), { headers: { "x-a": "b" } });
  const id: number = pavo.core.transformCallback((response: string) => response.length, true);
  const src: string = pavo.core.convertFileSrc("/tmp/a.png", "asset");
  const inShell: boolean = pavo.core.isPavo();
  const channel = new pavo.core.Channel<{ progress: number }>((message) => message.progress.toFixed());
  channel.onmessage = (message) => message.progress;
  const channelId: number = channel.id;
  const sent: string = channel.toJSON() + channel.__PAVO_TO_IPC_KEY__() + pavo.core.SERIALIZE_TO_IPC_FN;
  void [name, bytes, id, src, inShell, channelId, sent];
}

async function app(): Promise<void> {
  const texts: string[] = [await pavo.app.getName(), await pavo.app.getVersion(), await pavo.app.getIdentifier(),
    await pavo.app.getShellVersion()];
  const bundle: "deb" | "rpm" | "appimage" | null = await pavo.app.getBundleType();
  const many: boolean = await pavo.app.supportsMultipleWindows();
  void [texts, bundle, many];
}

function dpi(): void {
  const { LogicalSize, PhysicalSize, LogicalPosition, PhysicalPosition } = pavo.dpi;
  const physical: PavoDesktop.dpi.PhysicalSize = new LogicalSize(800, 600).toPhysical(1.5);
  const logical: PavoDesktop.dpi.LogicalSize = new PhysicalSize(1200, 900).toLogical(1.5).toLogical();
  const same: PavoDesktop.dpi.PhysicalSize = physical.toPhysical();
  const at: PavoDesktop.dpi.PhysicalPosition = new LogicalPosition(10, 20).toPhysical(2).toPhysical();
  const back: PavoDesktop.dpi.LogicalPosition = new PhysicalPosition(20, 40).toLogical(2).toLogical();
  const kinds: ("Logical" | "Physical")[] = [logical.type, same.type, at.type, back.type];
  void [kinds, logical.width + same.height + at.x + back.y];
}

async function events(): Promise<void> {
  const kind: "Window" = pavo.event.TargetKind.Window;
  const unlisten = await pavo.event.listen<{ width: number }>("pavo://resize", (event) => {
    const width: number = event.payload.width;
    void [width, event.id, event.event];
  }, { target: { kind, label: "main" } });
  await unlisten();
  await pavo.event.once("saved", () => undefined, { target: "main" });
  await pavo.event.emit("saved", { id: 1 });
  await pavo.event.emitTo({ kind: "Any" }, "saved");
}

async function images(): Promise<void> {
  const { Image } = pavo.image;
  const made: PavoDesktop.image.Image = await Image.new(new Uint8Array(4), 1, 1);
  const decoded = await Image.fromBytes(new ArrayBuffer(8));
  const read = await Image.fromPath("/usr/share/icons/a.png");
  const pixels: Uint8Array = await made.rgba();
  const { width, height } = await decoded.size();
  const rid: number = read.rid;
  const sent = pavo.image.transformImage(made);
  const resource: PavoDesktop.Resource = new pavo.core.Resource(rid);
  await resource.close();
  void [pixels, width, height, sent];
}

async function menus(): Promise<void> {
  const { Menu, Submenu, MenuItem, CheckMenuItem, IconMenuItem, PredefinedMenuItem } = pavo.menu;
  const save = await MenuItem.new({ id: "save", text: "Save", accelerator: "CmdOrCtrl+S", action: (id) => id.length });
  const wrap = await CheckMenuItem.new({ text: "Wrap", checked: true });
  const star = await IconMenuItem.new({ text: "Star", icon: new Uint8Array([137, 80, 78, 71]) });
  const about = await PredefinedMenuItem.new({ item: { About: { name: "Pavo", version: "1.0" } } });
  const file = await Submenu.new({ text: "File", items: [save, wrap, { item: "Separator" }, { text: "Quit" }] });
  const bar = await Menu.new({ items: [file], action: (id) => console.log(id) });
  await file.append([star, about]);
  await file.prepend(save);
  await file.insert([wrap], 1);
  await file.remove(star);
  const removed: PavoDesktop.menu.AnyItem | null = await file.removeAt(0);
  const items: PavoDesktop.menu.AnyItem[] = await bar.items();
  const found = await bar.get("save");
  const texts: string[] = [await save.text(), await about.text(), await file.text()];
  await save.setText("Save All");
  await about.setText("About");
  await file.setText("Fichier");
  const enabled: boolean = (await save.isEnabled()) && (await file.isEnabled());
  await save.setEnabled(false);
  await file.setEnabled(true);
  const checked: boolean = await wrap.isChecked();
  await wrap.setChecked(!checked);
  await save.setAccelerator(null);
  await wrap.setAccelerator("Alt+W");
  await star.setAccelerator("F5");
  await star.setIcon(await pavo.image.Image.fromPath("/tmp/star.png"));
  await bar.popup({ x: 10, y: 20 }, "main");
  await file.popup();
  const previous: PavoDesktop.menu.Menu | null = await bar.setAsWindowMenu();
  await (await Menu.default()).setAsAppMenu();
  await file.setAsWindowsMenuForNSApp();
  await file.setAsHelpMenuForNSApp();
  const kind: PavoDesktop.menu.ItemKind = save.kind;
  await bar.close();
  void [removed, items, found, texts, enabled, previous, kind, save.id];
}

async function trays(): Promise<void> {
  const { TrayIcon } = pavo.tray;
  const never: Promise<never>[] = [TrayIcon.new({ tooltip: "Pavo" }), TrayIcon.getById("main"),
    TrayIcon.removeById("main")];
  const icon = new TrayIcon(1);
  const refused: Promise<never>[] = [icon.setIcon(null), icon.setMenu(null), icon.setTooltip("a"), icon.setTitle("b"),
    icon.setVisible(true), icon.setTempDirPath(null), icon.setIconAsTemplate(true),
    icon.setIconWithAsTemplate(new Uint8Array(1), false), icon.setShowMenuOnLeftClick(false)];
  void [never, refused, icon.id];
}

async function mocks(): Promise<void> {
  pavo.mocks.mockIPC((cmd, payload) => (cmd === "plugin:app|name" ? "Pavo" : Promise.resolve(payload)));
  pavo.mocks.mockWindows("main", "settings");
  pavo.mocks.clearMocks();
}

async function path(): Promise<void> {
  const { BaseDirectory } = pavo.path;
  const separators: string = pavo.path.sep + pavo.path.delimiter;
  const texts: string[] = [
    await pavo.path.resolveDirectory(BaseDirectory.AppConfig, "settings.json"),
    await pavo.path.resolveDirectory("download"),
    await pavo.path.resolveResource("icons/app.png"),
    await pavo.path.resolve("a", "../b"),
    await pavo.path.normalize("/a//b/../c"),
    await pavo.path.join("a", "b", "c.txt"),
    await pavo.path.dirname("/a/b"),
    await pavo.path.extname("a.tar.gz"),
    await pavo.path.basename("/a/b.txt", ".txt"),
    await pavo.path.audioDir(), await pavo.path.cacheDir(), await pavo.path.configDir(), await pavo.path.dataDir(),
    await pavo.path.localDataDir(), await pavo.path.documentDir(), await pavo.path.downloadDir(),
    await pavo.path.pictureDir(), await pavo.path.publicDir(), await pavo.path.videoDir(),
    await pavo.path.resourceDir(), await pavo.path.tempDir(), await pavo.path.appConfigDir(),
    await pavo.path.appDataDir(), await pavo.path.appLocalDataDir(), await pavo.path.appCacheDir(),
    await pavo.path.appLogDir(), await pavo.path.desktopDir(), await pavo.path.executableDir(),
    await pavo.path.fontDir(), await pavo.path.homeDir(), await pavo.path.runtimeDir(), await pavo.path.templateDir(),
  ];
  const absolute: boolean = await pavo.path.isAbsolute("/a");
  void [separators, texts, absolute];
}

function describeMonitor(monitor: PavoDesktop.Monitor | null): string {
  if (!monitor) {
    return "none";
  }
  const { position, size } = monitor.workArea;
  return `${monitor.name ?? "?"} ${monitor.size.width}x${monitor.size.height}+${monitor.position.x}+${monitor.position.y}`
    + ` work ${size.width}x${size.height}+${position.x}+${position.y} at ${monitor.scaleFactor}`;
}

async function windows(): Promise<void> {
  const current: PavoDesktop.Window = pavo.window.getCurrentWindow();
  const all: PavoDesktop.Window[] = await pavo.window.getAllWindows();
  const other = new pavo.window.Window("settings");
  const label: string = current.label + all.length + other.label;
  const sizes: PavoDesktop.dpi.PhysicalSize[] = [await current.innerSize(), await current.outerSize()];
  const places: PavoDesktop.dpi.PhysicalPosition[] = [await current.innerPosition(), await current.outerPosition(),
    await current.cursorPosition(), await pavo.window.cursorPosition()];
  const scale: number = await current.scaleFactor();
  const flags: boolean[] = [await current.isFullscreen(), await current.isMaximized(), await current.isMinimized(),
    await current.isFocused(), await current.isDecorated(), await current.isResizable(), await current.isMaximizable(),
    await current.isMinimizable(), await current.isClosable(), await current.isVisible(), await current.isEnabled(),
    await current.isAlwaysOnTop()];
  const theme: "light" | "dark" | null = await current.theme();
  const monitors: string[] = [describeMonitor(await current.currentMonitor()),
    describeMonitor(await current.primaryMonitor()), describeMonitor(await current.monitorFromPoint(0, 0)),
    ...(await current.availableMonitors()).map(describeMonitor), describeMonitor(await pavo.window.currentMonitor()),
    describeMonitor(await pavo.window.primaryMonitor()), describeMonitor(await pavo.window.monitorFromPoint(5, 5)),
    ...(await pavo.window.availableMonitors()).map(describeMonitor)];
  const title: string = await current.title();
  await current.internalToggleMaximize();
  void [label, sizes, places, scale, flags, theme, monitors, title];

  // Refused by the permission table: each rejects, and a page handles that.
  const { LogicalSize, LogicalPosition } = pavo.dpi;
  const refused: Promise<never>[] = [
    pavo.window.Window.create("second", { title: "Second" }), current.activityName(), current.sceneIdentifier(),
    current.center(), current.close(), current.destroy(), current.hide(), current.maximize(), current.minimize(),
    current.setFocus(), current.show(), current.startDragging(), current.toggleMaximize(), current.unmaximize(),
    current.unminimize(), current.requestUserAttention(1), current.setAlwaysOnBottom(true),
    current.setAlwaysOnTop(true), current.setBackgroundColor("#fff"), current.setBadgeCount(3),
    current.setBadgeLabel("new"), current.setClosable(false), current.setContentProtected(true),
    current.setCursorGrab(true), current.setCursorIcon("wait"), current.setCursorPosition(new LogicalPosition(1, 2)),
    current.setCursorVisible(false), current.setDecorations(false), current.setEffects({}), current.setEnabled(false),
    current.setFocusable(false), current.setFullscreen(true), current.setIcon("icon.png"),
    current.setIgnoreCursorEvents(true), current.setMaxSize(null), current.setMaximizable(false),
    current.setMinSize(new LogicalSize(900, 600)), current.setMinimizable(false), current.setOverlayIcon(),
    current.setPosition(new LogicalPosition(0, 0)), current.setProgressBar({ progress: 50 }),
    current.setResizable(false), current.setShadow(false), current.setSimpleFullscreen(true),
    current.setSize(new LogicalSize(800, 600)), current.setSizeConstraints({}), current.setSkipTaskbar(true),
    current.setTheme("dark"), current.setTitle("x"), current.setTitleBarStyle("overlay"),
    current.setVisibleOnAllWorkspaces(true), current.startResizeDragging("East"),
  ];
  const reasons: string[] = await Promise.all(refused.map((call) => call.catch((reason: PavoDesktop.ErrorText) => reason)));
  void reasons;
}

async function webviews(): Promise<void> {
  const view: PavoDesktop.Webview = pavo.webview.getCurrentWebview();
  const all: PavoDesktop.Webview[] = await pavo.webview.getAllWebviews();
  const labels: string = view.label + view.windowLabel + all.length + new pavo.webview.Webview("main", "main").label;
  const place: PavoDesktop.dpi.PhysicalPosition = await view.position();
  const size: PavoDesktop.dpi.PhysicalSize = await view.size();
  await view.internalToggleDevtools();
  const { LogicalSize, LogicalPosition } = pavo.dpi;
  const refused: Promise<never>[] = [pavo.webview.Webview.create("side"), view.clearAllBrowsingData(), view.print(),
    view.reparent("main"), view.setAutoResize(true), view.setBackgroundColor("#000"), view.setFocus(),
    view.setPosition(new LogicalPosition(0, 0)), view.setSize(new LogicalSize(10, 10)), view.setZoom(1.25),
    view.close(), view.hide(), view.show()];
  void [labels, place, size, refused];

  const both: PavoDesktop.WebviewWindow = pavo.webviewWindow.getCurrentWebviewWindow();
  const every: PavoDesktop.WebviewWindow[] = await pavo.webviewWindow.getAllWebviewWindows();
  const asWindow: PavoDesktop.Window = both;
  const sizes: PavoDesktop.dpi.PhysicalSize[] = [await both.size(), await both.innerSize()];
  const where: PavoDesktop.dpi.PhysicalPosition = await both.position();
  await both.internalToggleDevtools();
  const alsoRefused: Promise<never>[] = [pavo.webviewWindow.WebviewWindow.create("third"), both.clearAllBrowsingData(),
    both.print(), both.reparent("main"), both.setAutoResize(false), both.setZoom(2)];
  void [every, asWindow, sizes, where, alsoRefused];
}

async function services(): Promise<void> {
  pavo.notification.sendNotification("Saved");
  pavo.notification.sendNotification({ title: "Saved", body: "Your draft is safe" });
  const permission: NotificationPermission = await pavo.notification.requestPermission();
  const granted: boolean = await pavo.notification.isPermissionGranted();
  const refused: Promise<never>[] = [pavo.notification.registerActionTypes([]), pavo.notification.pending(),
    pavo.notification.cancel([1]), pavo.notification.cancelAll(), pavo.notification.active(),
    pavo.notification.removeActive([]), pavo.notification.removeAllActive(), pavo.notification.createChannel({ id: "a" }),
    pavo.notification.removeChannel("a"), pavo.notification.channels(),
    pavo.notification.onNotificationReceived(() => undefined), pavo.notification.onAction(() => undefined)];

  await pavo.opener.openUrl("https://example.com/");
  await pavo.opener.revealItemInDir(["/tmp/a.txt"]);
  await pavo.opener.revealItemInDir("/tmp/a.txt");
  const notOpened: Promise<never> = pavo.opener.openPath("/tmp/a.txt", "gedit");

  const flags: number = pavo.windowState.SIZE | pavo.windowState.POSITION | pavo.windowState.MAXIMIZED
    | pavo.windowState.VISIBLE | pavo.windowState.DECORATIONS | pavo.windowState.FULLSCREEN;
  const stateRefused: Promise<never>[] = [pavo.windowState.saveWindowState(flags),
    pavo.windowState.restoreState("main", pavo.windowState.ALL), pavo.windowState.restoreStateCurrent(),
    pavo.windowState.filename()];
  void [permission, granted, refused, notOpened, stateRefused];
}

void [core(), app(), dpi(), events(), images(), menus(), trays(), mocks(), path(), windows(), webviews(), services()];
