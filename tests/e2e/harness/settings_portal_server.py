"""A settings portal with one setting: owns org.freedesktop.portal.Desktop on
the session bus named by DBUS_SESSION_BUS_ADDRESS and answers Read and ReadOne
for org.freedesktop.appearance color-scheme (0 at first). A line "set <n>" on
standard input changes it and emits SettingChanged; the server then prints
"done set <n>". It prints "ready" once it owns the name."""

import sys
import threading

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg direction="in" type="s" name="namespace"/>
      <arg direction="in" type="s" name="key"/>
      <arg direction="out" type="v" name="value"/>
    </method>
    <method name="ReadOne">
      <arg direction="in" type="s" name="namespace"/>
      <arg direction="in" type="s" name="key"/>
      <arg direction="out" type="v" name="value"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""
NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SETTINGS = "org.freedesktop.portal.Settings"


def emit(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def main():
    loop = GLib.MainLoop()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    interface = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    scheme = [0]

    def on_call(connection, sender, path, interface_name, method, parameters, invocation):
        namespace, key = parameters.unpack()
        if (namespace, key) != ("org.freedesktop.appearance", "color-scheme"):
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "Requested setting not found")
            return
        value = GLib.Variant("u", scheme[0])
        # Read (the older method) wraps the value once more than ReadOne.
        wrapped = GLib.Variant("v", value) if method == "Read" else value
        invocation.return_value(GLib.Variant("(v)", (wrapped,)))

    def on_property(*_):
        return GLib.Variant("u", 2)

    bus.register_object(PATH, interface, on_call, on_property, None)
    Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.DO_NOT_QUEUE,
                                   lambda *_: emit("ready"), lambda *_: loop.quit())

    def on_command(line):
        words = line.split()
        if len(words) == 2 and words[0] == "set":
            scheme[0] = int(words[1])
            bus.emit_signal(None, PATH, SETTINGS, "SettingChanged",
                            GLib.Variant("(ssv)", ("org.freedesktop.appearance", "color-scheme",
                                                   GLib.Variant("u", scheme[0]))))
        emit("done " + line.strip())
        return False

    def read_commands():
        for line in sys.stdin:
            GLib.idle_add(on_command, line)
        GLib.idle_add(loop.quit)

    threading.Thread(target=read_commands, daemon=True).start()
    loop.run()


if __name__ == "__main__":
    main()
