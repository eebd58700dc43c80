// `menu`: menus the page builds item by item, shown as the window's menu bar
// or as a context menu. Each item is a resource of the page; activating one
// calls its `action` with its id, and the `action` of the menu it was shown in.
member("menu", function (pavo) {
  const { Resource, Channel } = pavo.use("core");
  const { transformImage } = pavo.use("image");

  function menuCommand(name, args) {
    return pavo.invoke(command("menu", name), args);
  }

  function handlerFor(action) {
    return new Channel(function (id) {
      if (typeof action === "function") {
        action(id);
      }
    });
  }

  // Makes the native item, then a page object of `Class` for it.
  function make(Class, kind, options) {
    const given = Object.assign({}, options);
    const action = given.action;
    const items = given.items;
    delete given.action;
    delete given.items;
    if (given.icon !== undefined) {
      given.icon = transformImage(given.icon);
    }
    return menuCommand("new", { kind: kind, options: given, handler: handlerFor(action) }).then(function (made) {
      const object = new Class(made[0], made[1]);
      return items && items.length ? object.append(items).then(function () { return object; }) : object;
    });
  }

  class MenuItemBase extends Resource {
    #id;
    #kind;

    constructor(rid, id, kind) {
      super(rid);
      this.#id = id;
      this.#kind = kind;
    }

    get id() {
      return this.#id;
    }

    get kind() {
      return this.#kind;
    }
  }

  // What items are sent as: their rid and kind, made first when the page
  // gave options instead of an item.
  function itemsArgument(items) {
    const list = Array.isArray(items) ? items : [items];
    return Promise.all(list.map(function (item) {
      if (item instanceof MenuItemBase) {
        return item;
      }
      if (item.item !== undefined) {
        return PredefinedMenuItem.new(item);
      }
      if (item.items !== undefined) {
        return Submenu.new(item);
      }
      if (item.icon !== undefined) {
        return IconMenuItem.new(item);
      }
      if (item.checked !== undefined) {
        return CheckMenuItem.new(item);
      }
      return MenuItem.new(item);
    })).then(function (made) {
      return made.map(function (item) { return [item.rid, item.kind]; });
    });
  }

  function itemFrom(entry) {
    if (entry === null) {
      return null;
    }
    const Class = classes[entry[2]] || MenuItem;
    return new Class(entry[0], entry[1]);
  }

  function windowLabel(window) {
    if (window === undefined || window === null) {
      return null;
    }
    return typeof window === "string" ? window : window.label;
  }

  class TextItem extends MenuItemBase {
    text() {
      return menuCommand("text", { rid: this.rid, kind: this.kind });
    }

    setText(text) {
      return menuCommand("set_text", { rid: this.rid, kind: this.kind, text: text });
    }

    isEnabled() {
      return menuCommand("is_enabled", { rid: this.rid, kind: this.kind });
    }

    setEnabled(enabled) {
      return menuCommand("set_enabled", { rid: this.rid, kind: this.kind, enabled: enabled });
    }
  }

  class ItemHolder extends TextItem {
    append(items) {
      const rid = this.rid;
      return itemsArgument(items).then(function (list) { return menuCommand("append", { rid: rid, items: list }); });
    }

    prepend(items) {
      const rid = this.rid;
      return itemsArgument(items).then(function (list) { return menuCommand("prepend", { rid: rid, items: list }); });
    }

    insert(items, position) {
      const rid = this.rid;
      return itemsArgument(items).then(function (list) {
        return menuCommand("insert", { rid: rid, items: list, position: position });
      });
    }

    remove(item) {
      return menuCommand("remove", { rid: this.rid, item: [item.rid, item.kind] });
    }

    removeAt(position) {
      return menuCommand("remove_at", { rid: this.rid, position: position }).then(itemFrom);
    }

    items() {
      return menuCommand("items", { rid: this.rid }).then(function (list) { return list.map(itemFrom); });
    }

    get(id) {
      return menuCommand("get", { rid: this.rid, id: id }).then(itemFrom);
    }

    // At `at` ({x, y} in CSS pixels from the page's top-left corner), or at the pointer.
    // Resolves once the menu is shown; the pick, if any, comes to the items' actions.
    popup(at, window) {
      if (at && at.type === "Physical") {
        return Promise.reject("popup takes a position in CSS pixels ({x, y} or a LogicalPosition), not a PhysicalPosition");
      }
      const place = at ? { x: at.x, y: at.y } : null;
      return menuCommand("popup", { rid: this.rid, kind: this.kind, window: windowLabel(window), at: place });
    }
  }

  class Menu extends ItemHolder {
    constructor(rid, id) {
      super(rid, id, "Menu");
    }

    static new(options) {
      return make(Menu, "Menu", options);
    }

    static default() {
      return menuCommand("create_default", {}).then(function (made) { return new Menu(made[0], made[1]); });
    }

    // Both resolve with the menu the bar had before, which can be set back.
    setAsAppMenu() {
      return menuCommand("set_as_app_menu", { rid: this.rid }).then(function (previous) {
        return previous === null ? null : new Menu(previous[0], previous[1]);
      });
    }

    setAsWindowMenu(window) {
      return menuCommand("set_as_window_menu", { rid: this.rid, window: windowLabel(window) }).then(function (previous) {
        return previous === null ? null : new Menu(previous[0], previous[1]);
      });
    }
  }

  class Submenu extends ItemHolder {
    constructor(rid, id) {
      super(rid, id, "Submenu");
    }

    static new(options) {
      return make(Submenu, "Submenu", options);
    }

    // macOS's roles for a submenu; accepted, with no effect here.
    setAsWindowsMenuForNSApp() {
      return menuCommand("set_as_windows_menu_for_nsapp", { rid: this.rid });
    }

    setAsHelpMenuForNSApp() {
      return menuCommand("set_as_help_menu_for_nsapp", { rid: this.rid });
    }
  }

  class MenuItem extends TextItem {
    constructor(rid, id) {
      super(rid, id, "MenuItem");
    }

    static new(options) {
      return make(MenuItem, "MenuItem", options);
    }

    setAccelerator(accelerator) {
      return menuCommand("set_accelerator", { rid: this.rid, kind: this.kind, accelerator: accelerator });
    }
  }

  class CheckMenuItem extends TextItem {
    constructor(rid, id) {
      super(rid, id, "Check");
    }

    static new(options) {
      return make(CheckMenuItem, "Check", options);
    }

    setAccelerator(accelerator) {
      return menuCommand("set_accelerator", { rid: this.rid, kind: this.kind, accelerator: accelerator });
    }

    isChecked() {
      return menuCommand("is_checked", { rid: this.rid, kind: this.kind });
    }

    setChecked(checked) {
      return menuCommand("set_checked", { rid: this.rid, kind: this.kind, checked: checked });
    }
  }

  class IconMenuItem extends TextItem {
    constructor(rid, id) {
      super(rid, id, "Icon");
    }

    static new(options) {
      return make(IconMenuItem, "Icon", options);
    }

    setAccelerator(accelerator) {
      return menuCommand("set_accelerator", { rid: this.rid, kind: this.kind, accelerator: accelerator });
    }

    // An `image.Image`, or the bytes of a PNG, JPEG or ICO file; null removes it.
    setIcon(icon) {
      return menuCommand("set_icon", { rid: this.rid, kind: this.kind, icon: transformImage(icon) });
    }
  }

  // Separator, Undo, Redo, Cut, Copy, Paste, SelectAll, Minimize, Maximize,
  // Fullscreen, CloseWindow, Quit, {About: {name, version}}, and macOS's
  // Services, Hide, HideOthers and ShowAll, which menus here leave out.
  class PredefinedMenuItem extends MenuItemBase {
    constructor(rid, id) {
      super(rid, id, "Predefined");
    }

    static new(options) {
      return make(PredefinedMenuItem, "Predefined", options);
    }

    text() {
      return menuCommand("text", { rid: this.rid, kind: this.kind });
    }

    setText(text) {
      return menuCommand("set_text", { rid: this.rid, kind: this.kind, text: text });
    }
  }

  const classes = {
    Menu: Menu,
    Submenu: Submenu,
    MenuItem: MenuItem,
    Check: CheckMenuItem,
    Icon: IconMenuItem,
    Predefined: PredefinedMenuItem
  };

  return Object.freeze({
    Menu: Menu,
    Submenu: Submenu,
    MenuItem: MenuItem,
    CheckMenuItem: CheckMenuItem,
    IconMenuItem: IconMenuItem,
    PredefinedMenuItem: PredefinedMenuItem
  });
});
