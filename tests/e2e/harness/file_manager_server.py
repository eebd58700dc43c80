"""A recording file manager: owns org.freedesktop.FileManager1 on the session
bus named by DBUS_SESSION_BUS_ADDRESS and writes one JSON line per call
(method, uris, startup_id) to standard output, answering each at once.
It prints "ready" once it owns the name."""

import json
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowFolders">
      <arg direction="in" type="as" name="URIs"/>
      <arg direction="in" type="s" name="StartupId"/>
    </method>
    <method name="ShowItems">
      <arg direction="in" type="as" name="URIs"/>
      <arg direction="in" type="s" name="StartupId"/>
    </method>
    <method name="ShowItemProperties">
      <arg direction="in" type="as" name="URIs"/>
      <arg direction="in" type="s" name="StartupId"/>
    </method>
  </interface>
</node>
"""
PATH = "/org/freedesktop/FileManager1"
NAME = "org.freedesktop.FileManager1"


def emit(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def main():
    loop = GLib.MainLoop()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    interface = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]

    def on_call(connection, sender, path, interface_name, method, parameters, invocation):
        uris, startup_id = parameters.unpack()
        emit(json.dumps({"method": method, "uris": uris, "startup_id": startup_id}))
        invocation.return_value(None)

    bus.register_object(PATH, interface, on_call, None, None)
    Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.DO_NOT_QUEUE,
                                   lambda *_: emit("ready"), lambda *_: loop.quit())
    # Ends when the harness closes its standard input.
    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.HUP | GLib.IOCondition.IN, lambda *_: loop.quit() or False)
    loop.run()


if __name__ == "__main__":
    main()
