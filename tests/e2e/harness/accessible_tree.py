"""Prints, as JSON lines, the accessible objects of one program (by process
id) that a user could read or press: menus and their items, dialogs, buttons
and labels, with their role, name and whether they are showing. With
`--press NAME`, activates the first showing button, or menu item, of that name
instead and prints "pressed" (or "absent"). The pages' own content (the web
document) is left out: it is the page's, not the shell's.

Run with the system's python3 (GObject introspection's Atspi)."""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

KEPT = {"menu", "menu item", "check menu item", "radio menu item", "menu bar", "dialog", "alert", "push button",
        "label", "frame", "window", "popup menu"}
SKIPPED = {"document web", "document frame", "internal frame"}


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    try:
        role = node.get_role_name()
    except Exception:  # an object that went away while it was read
        return
    if role in SKIPPED:
        return
    try:
        showing = node.get_state_set().contains(Atspi.StateType.SHOWING)
    except Exception:
        showing = False
    yield node, role, node.get_name() or "", showing
    for index in range(node.get_child_count()):
        try:
            child = node.get_child_at_index(index)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def application(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def main():
    pid = int(sys.argv[1])
    press = sys.argv[3] if len(sys.argv) > 3 and sys.argv[2] == "--press" else None
    app = application(pid)
    if app is None:
        print("absent" if press else "[]")
        return
    if press is not None:
        for node, role, name, showing in walk(app):
            # A menu's items can be chosen while the menu is closed, as a keyboard shortcut does.
            if name == press and (role == "menu item" or (showing and role == "push button")):
                node.get_action_iface().do_action(0)
                print("pressed")
                return
        print("absent")
        return
    found = [{"role": role, "name": name, "showing": showing}
             for _, role, name, showing in walk(app) if role in KEPT]
    print(json.dumps(found))


if __name__ == "__main__":
    main()
