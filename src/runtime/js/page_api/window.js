// `window`: the shell's windows. A `Window` has a method for every command of
// the window service. The reading ones answer; the ones that would move,
// resize, retitle, hide or close a window exist too, and the permission table
// refuses them, so their promises reject with the bridge's "not allowed" text.
member("window", function (pavo) {
  const dpi = pavo.use("dpi");

  function send(name, payload) {
    return pavo.invoke(command("window", name), payload);
  }

  function toSize(value) {
    return new dpi.PhysicalSize(value.width, value.height);
  }

  function toPosition(value) {
    return new dpi.PhysicalPosition(value.x, value.y);
  }

  function toMonitor(value) {
    if (value === null || value === undefined) {
      return null;
    }
    return {
      name: value.name,
      size: toSize(value.size),
      position: toPosition(value.position),
      workArea: { position: toPosition(value.workArea.position), size: toSize(value.workArea.size) },
      scaleFactor: value.scaleFactor
    };
  }

  function toMonitors(values) {
    return values.map(toMonitor);
  }

  class Window {
    constructor(label) {
      if (typeof label !== "string") {
        throw new TypeError("a window label is a string, not " + String(label));
      }
      Object.defineProperty(this, "label", { value: label, enumerable: true });
    }

    static create(label, options) {
      return send("create", { options: Object.assign({}, options, { label: label }) });
    }

    monitorFromPoint(x, y) {
      return send("monitor_from_point", { label: this.label, x: x, y: y }).then(toMonitor);
    }
  }

  // Method name: [command, how the answer is read].
  const reads = {
    title: ["title"],
    innerSize: ["inner_size", toSize],
    outerSize: ["outer_size", toSize],
    innerPosition: ["inner_position", toPosition],
    outerPosition: ["outer_position", toPosition],
    scaleFactor: ["scale_factor"],
    isFullscreen: ["is_fullscreen"],
    isMaximized: ["is_maximized"],
    isMinimized: ["is_minimized"],
    isFocused: ["is_focused"],
    isDecorated: ["is_decorated"],
    isResizable: ["is_resizable"],
    isMaximizable: ["is_maximizable"],
    isMinimizable: ["is_minimizable"],
    isClosable: ["is_closable"],
    isVisible: ["is_visible"],
    isEnabled: ["is_enabled"],
    isAlwaysOnTop: ["is_always_on_top"],
    theme: ["theme"],
    currentMonitor: ["current_monitor", toMonitor],
    primaryMonitor: ["primary_monitor", toMonitor],
    availableMonitors: ["available_monitors", toMonitors],
    cursorPosition: ["cursor_position", toPosition],
    // What a double click on a drag region does.
    internalToggleMaximize: ["internal_toggle_maximize"],
    // Android's and iOS's: they reject on a desktop.
    activityName: ["activity_name"],
    sceneIdentifier: ["scene_identifier"],
    // The requests without an argument.
    center: ["center"],
    close: ["close"],
    destroy: ["destroy"],
    hide: ["hide"],
    maximize: ["maximize"],
    minimize: ["minimize"],
    setFocus: ["set_focus"],
    show: ["show"],
    startDragging: ["start_dragging"],
    toggleMaximize: ["toggle_maximize"],
    unmaximize: ["unmaximize"],
    unminimize: ["unminimize"]
  };

  // The requests that take one value.
  const changes = {
    requestUserAttention: "request_user_attention",
    setAlwaysOnBottom: "set_always_on_bottom",
    setAlwaysOnTop: "set_always_on_top",
    setBackgroundColor: "set_background_color",
    setBadgeCount: "set_badge_count",
    setBadgeLabel: "set_badge_label",
    setClosable: "set_closable",
    setContentProtected: "set_content_protected",
    setCursorGrab: "set_cursor_grab",
    setCursorIcon: "set_cursor_icon",
    setCursorPosition: "set_cursor_position",
    setCursorVisible: "set_cursor_visible",
    setDecorations: "set_decorations",
    setEffects: "set_effects",
    setEnabled: "set_enabled",
    setFocusable: "set_focusable",
    setFullscreen: "set_fullscreen",
    setIcon: "set_icon",
    setIgnoreCursorEvents: "set_ignore_cursor_events",
    setMaxSize: "set_max_size",
    setMaximizable: "set_maximizable",
    setMinSize: "set_min_size",
    setMinimizable: "set_minimizable",
    setOverlayIcon: "set_overlay_icon",
    setPosition: "set_position",
    setProgressBar: "set_progress_bar",
    setResizable: "set_resizable",
    setShadow: "set_shadow",
    setSimpleFullscreen: "set_simple_fullscreen",
    setSize: "set_size",
    setSizeConstraints: "set_size_constraints",
    setSkipTaskbar: "set_skip_taskbar",
    setTheme: "set_theme",
    setTitle: "set_title",
    setTitleBarStyle: "set_title_bar_style",
    setVisibleOnAllWorkspaces: "set_visible_on_all_workspaces",
    startResizeDragging: "start_resize_dragging"
  };

  // As a class body would define them: not enumerable.
  function addMethod(target, name, method) {
    Object.defineProperty(target, name, { value: method, enumerable: false, writable: true, configurable: true });
  }

  for (const [name, [cmd, read]] of Object.entries(reads)) {
    addMethod(Window.prototype, name, function () {
      const sent = send(cmd, { label: this.label });
      return read ? sent.then(read) : sent;
    });
  }
  for (const [name, cmd] of Object.entries(changes)) {
    addMethod(Window.prototype, name, function (value) {
      return send(cmd, { label: this.label, value: value });
    });
  }

  function getCurrentWindow() {
    return new Window(pavo.currentWindowLabel());
  }

  return Object.freeze({
    Window: Window,
    getCurrentWindow: getCurrentWindow,
    getAllWindows: function () {
      return send("get_all_windows", {}).then(function (labels) {
        return labels.map(function (label) {
          return new Window(label);
        });
      });
    },
    currentMonitor: function () {
      return getCurrentWindow().currentMonitor();
    },
    primaryMonitor: function () {
      return getCurrentWindow().primaryMonitor();
    },
    availableMonitors: function () {
      return getCurrentWindow().availableMonitors();
    },
    monitorFromPoint: function (x, y) {
      return getCurrentWindow().monitorFromPoint(x, y);
    },
    cursorPosition: function () {
      return getCurrentWindow().cursorPosition();
    }
  });
});
