"""The desktop portal's network monitor, as GLib's portal network monitor reads
it: owns org.freedesktop.portal.Desktop on the session bus named by
DBUS_SESSION_BUS_ADDRESS and answers GetStatus (version 3) with whether the
network is available, which it is not at first. A line "set <0|1>" on standard
input changes that and emits "changed"; the server then prints "done set <n>".

A program that takes its network monitor from the portal (GLib does when
GTK_USE_PORTAL=1 and GIO_USE_NETWORK_MONITOR=portal) also takes its proxy
resolver from it, so the portal answers Lookup too: every address is direct.
It prints "ready" once it owns the name."""

import sys
import threading

from gi.repository import Gio, GLib

INTERFACES = """
<node>
  <interface name="org.freedesktop.portal.NetworkMonitor">
    <method name="GetStatus">
      <arg direction="out" type="a{sv}" name="status"/>
    </method>
    <method name="GetAvailable">
      <arg direction="out" type="b" name="available"/>
    </method>
    <method name="GetMetered">
      <arg direction="out" type="b" name="metered"/>
    </method>
    <method name="GetConnectivity">
      <arg direction="out" type="u" name="connectivity"/>
    </method>
    <method name="CanReach">
      <arg direction="in" type="s" name="hostname"/>
      <arg direction="in" type="u" name="port"/>
      <arg direction="out" type="b" name="reachable"/>
    </method>
    <signal name="changed"/>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.ProxyResolver">
    <method name="Lookup">
      <arg direction="in" type="s" name="uri"/>
      <arg direction="out" type="as" name="proxies"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""
NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
MONITOR = "org.freedesktop.portal.NetworkMonitor"
# GNetworkConnectivity: 1 local only, 4 full.
LOCAL, FULL = 1, 4


def emit(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def main():
    loop = GLib.MainLoop()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    monitor, resolver = Gio.DBusNodeInfo.new_for_xml(INTERFACES).interfaces
    available = [False]

    def on_monitor_call(connection, sender, path, interface_name, method, parameters, invocation):
        connectivity = FULL if available[0] else LOCAL
        answers = {
            "GetStatus": GLib.Variant("(a{sv})", ({"available": GLib.Variant("b", available[0]),
                                                   "metered": GLib.Variant("b", False),
                                                   "connectivity": GLib.Variant("u", connectivity)},)),
            "GetAvailable": GLib.Variant("(b)", (available[0],)),
            "GetMetered": GLib.Variant("(b)", (False,)),
            "GetConnectivity": GLib.Variant("(u)", (connectivity,)),
            "CanReach": GLib.Variant("(b)", (available[0],)),
        }
        invocation.return_value(answers[method])

    def on_resolver_call(connection, sender, path, interface_name, method, parameters, invocation):
        invocation.return_value(GLib.Variant("(as)", (["direct://"],)))

    def version(connection, sender, path, interface_name, name):
        return GLib.Variant("u", 3 if interface_name == MONITOR else 1)

    bus.register_object(PATH, monitor, on_monitor_call, version, None)
    bus.register_object(PATH, resolver, on_resolver_call, version, None)
    Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.DO_NOT_QUEUE,
                                   lambda *_: emit("ready"), lambda *_: loop.quit())

    def on_command(line):
        words = line.split()
        if len(words) == 2 and words[0] == "set":
            available[0] = words[1] == "1"
            bus.emit_signal(None, PATH, MONITOR, "changed", None)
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
