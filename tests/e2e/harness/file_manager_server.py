"""A recording file manager: owns org.freedesktop.FileManager1 on the session
bus named by DBUS_SESSION_BUS_ADDRESS and writes one JSON line per call
(method, uris, startup_id) to standard output, answering each at once, or,
after the command line "hold" on standard input, only at the next "release"
(as a file manager that takes its time); each command is acknowledged with
"done <command>". It prints "ready" once it owns the name."""

import json
import sys
import threading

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

    held = []

    def on_call(connection, sender, path, interface_name, method, parameters, invocation):
        uris, startup_id = parameters.unpack()
        emit(json.dumps({"method": method, "uris": uris, "startup_id": startup_id}))
        if held or holding[0]:
            held.append(invocation)
        else:
            invocation.return_value(None)

    holding = [False]

    def on_command(line):
        command = line.strip()
        if command == "hold":
            holding[0] = True
        elif command == "release":
            holding[0] = False
            for invocation in held:
                invocation.return_value(None)
            held.clear()
        emit("done " + command)
        return False

    def read_commands():
        for line in sys.stdin:
            GLib.idle_add(on_command, line)
        GLib.idle_add(loop.quit)

    bus.register_object(PATH, interface, on_call, None, None)
    Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.DO_NOT_QUEUE,
                                   lambda *_: emit("ready"), lambda *_: loop.quit())
    # Ends when the harness closes its standard input.
    threading.Thread(target=read_commands, daemon=True).start()
    loop.run()


if __name__ == "__main__":
    main()
