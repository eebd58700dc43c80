"""A recording notification server: owns org.freedesktop.Notifications on the
session bus named by DBUS_SESSION_BUS_ADDRESS and writes one JSON line per
Notify call to standard output. Lines on standard input drive it:

    click <id>    emits ActionInvoked(id, "default"), then NotificationClosed(id, 2)
    close <id>    emits NotificationClosed(id, 3)

With --mute it takes Notify calls and never answers them. With --markup its
GetCapabilities lists "body-markup", as the servers of most desktops do: a body
is then read as markup by the server.
It prints "ready" once it owns the name."""

import json
import sys
import threading
import time

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg direction="in" type="s" name="app_name"/>
      <arg direction="in" type="u" name="replaces_id"/>
      <arg direction="in" type="s" name="app_icon"/>
      <arg direction="in" type="s" name="summary"/>
      <arg direction="in" type="s" name="body"/>
      <arg direction="in" type="as" name="actions"/>
      <arg direction="in" type="a{sv}" name="hints"/>
      <arg direction="in" type="i" name="expire_timeout"/>
      <arg direction="out" type="u" name="id"/>
    </method>
    <method name="CloseNotification"><arg direction="in" type="u" name="id"/></method>
    <method name="GetCapabilities"><arg direction="out" type="as" name="capabilities"/></method>
    <method name="GetServerInformation">
      <arg direction="out" type="s" name="name"/>
      <arg direction="out" type="s" name="vendor"/>
      <arg direction="out" type="s" name="version"/>
      <arg direction="out" type="s" name="spec_version"/>
    </method>
    <signal name="NotificationClosed"><arg type="u" name="id"/><arg type="u" name="reason"/></signal>
    <signal name="ActionInvoked"><arg type="u" name="id"/><arg type="s" name="action_key"/></signal>
  </interface>
</node>
"""
PATH = "/org/freedesktop/Notifications"
NAME = "org.freedesktop.Notifications"


def emit(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def main():
    mute = "--mute" in sys.argv
    capabilities = ["body", "actions", "sound"] + (["body-markup"] if "--markup" in sys.argv else [])
    loop = GLib.MainLoop()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    interface = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    next_id = [0]
    # Mute mode keeps the calls it never answers, so that they stay pending.
    unanswered = []

    def signal(name, args):
        bus.emit_signal(None, PATH, NAME, name, args)

    def on_call(connection, sender, path, interface_name, method, parameters, invocation):
        if method == "Notify":
            app_name, replaces_id, app_icon, summary, body, actions, hints, timeout = parameters.unpack()
            next_id[0] += 1
            emit(json.dumps({"id": next_id[0], "app_name": app_name, "replaces_id": replaces_id,
                             "app_icon": app_icon, "summary": summary, "body": body, "actions": actions,
                             "hints": {key: _plain(value) for key, value in hints.items()},
                             "expire_timeout": timeout, "sender": sender,
                             # Wall-clock milliseconds, comparable with a page's Date.now().
                             "received_at": time.time() * 1000}))
            if mute:
                unanswered.append(invocation)
                return
            invocation.return_value(GLib.Variant("(u)", (next_id[0],)))
        elif method == "CloseNotification":
            invocation.return_value(None)
            signal("NotificationClosed", GLib.Variant("(uu)", (parameters.unpack()[0], 3)))
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (capabilities,)))
        else:
            invocation.return_value(GLib.Variant("(ssss)", ("pavo-recorder", "pavo", "1", "1.2")))

    bus.register_object(PATH, interface, on_call, None, None)

    def on_acquired(*_):
        emit("ready")

    def on_lost(*_):
        emit("lost")
        loop.quit()

    Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.DO_NOT_QUEUE, on_acquired, on_lost)

    def on_command(line):
        words = line.split()
        if len(words) == 2 and words[0] == "click":
            signal("ActionInvoked", GLib.Variant("(us)", (int(words[1]), "default")))
            signal("NotificationClosed", GLib.Variant("(uu)", (int(words[1]), 2)))
        elif len(words) == 2 and words[0] == "close":
            signal("NotificationClosed", GLib.Variant("(uu)", (int(words[1]), 3)))
        emit("done " + line.strip())
        return False

    def read_commands():
        for line in sys.stdin:
            GLib.idle_add(on_command, line)
        GLib.idle_add(loop.quit)

    threading.Thread(target=read_commands, daemon=True).start()
    loop.run()


def _plain(value):
    """A hint's value as JSON can hold it (bytes as numbers)."""
    if isinstance(value, (bool, int, float, str)):
        return value
    if isinstance(value, bytes):
        return list(value)
    return str(value)


if __name__ == "__main__":
    main()
