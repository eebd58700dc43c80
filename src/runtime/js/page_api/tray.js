// `tray`: a tray icon. This shell runs no tray service, so every call ends in
// the bridge's "plugin tray not found".
member("tray", function (pavo) {
  const { Resource, Channel } = pavo.use("core");
  const { transformImage } = pavo.use("image");

  function trayCommand(name, args) {
    return pavo.invoke(command("tray", name), args);
  }

  class TrayIcon extends Resource {
    #id;

    constructor(rid, id) {
      super(rid);
      this.#id = id;
    }

    get id() {
      return this.#id;
    }

    static new(options) {
      const given = Object.assign({}, options);
      const action = given.action;
      delete given.action;
      if (given.icon !== undefined) {
        given.icon = transformImage(given.icon);
      }
      if (given.menu) {
        given.menu = [given.menu.rid, given.menu.kind];
      }
      const handler = new Channel(function (event) {
        if (typeof action === "function") {
          action(event);
        }
      });
      return trayCommand("new", { options: given, handler: handler }).then(function (made) {
        return new TrayIcon(made[0], made[1]);
      });
    }

    static getById(id) {
      return trayCommand("get_by_id", { id: id }).then(function (rid) {
        return rid === null ? null : new TrayIcon(rid, id);
      });
    }

    static removeById(id) {
      return trayCommand("remove_by_id", { id: id });
    }

    setIcon(icon) {
      return trayCommand("set_icon", { rid: this.rid, icon: transformImage(icon) });
    }

    setMenu(menu) {
      return trayCommand("set_menu", { rid: this.rid, menu: menu ? [menu.rid, menu.kind] : null });
    }

    setTooltip(tooltip) {
      return trayCommand("set_tooltip", { rid: this.rid, tooltip: tooltip });
    }

    setTitle(title) {
      return trayCommand("set_title", { rid: this.rid, title: title });
    }

    setVisible(visible) {
      return trayCommand("set_visible", { rid: this.rid, visible: visible });
    }

    setTempDirPath(path) {
      return trayCommand("set_temp_dir_path", { rid: this.rid, path: path });
    }

    setIconAsTemplate(asTemplate) {
      return trayCommand("set_icon_as_template", { rid: this.rid, asTemplate: asTemplate });
    }

    setIconWithAsTemplate(icon, asTemplate) {
      return trayCommand("set_icon_with_as_template", { rid: this.rid, icon: transformImage(icon), asTemplate: asTemplate });
    }

    setShowMenuOnLeftClick(onLeft) {
      return trayCommand("set_show_menu_on_left_click", { rid: this.rid, onLeft: onLeft });
    }
  }

  return Object.freeze({ TrayIcon: TrayIcon });
});
