"""A desktop window that files can be dragged from, as from a file manager:
run with /usr/bin/python3 (GTK 3 through GObject introspection) on the test's
display. Its window, titled "Pavo drag source", is placed at the position
given and is all drag source; a drag carries the files named on the command
line as a text/uri-list. It prints "ready" once its window is on screen.

    file_drag_source.py X Y PATH...
"""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

SIZE = 200


def main():
    x, y = int(sys.argv[1]), int(sys.argv[2])
    uris = [GLib.filename_to_uri(path, None) for path in sys.argv[3:]]
    window = Gtk.Window(title="Pavo drag source")
    window.set_default_size(SIZE, SIZE)
    window.move(x, y)
    area = Gtk.EventBox()
    area.add(Gtk.Label(label="drag me"))
    window.add(area)
    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    area.drag_source_add_uri_targets()
    area.connect("drag-data-get", lambda _w, _c, data, _i, _t: data.set_uris(uris))
    window.connect("destroy", Gtk.main_quit)

    def on_mapped(*_):
        print("ready", flush=True)
        return False

    window.connect("map-event", on_mapped)
    # Ends when the harness closes its standard input.
    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.HUP | GLib.IOCondition.IN, lambda *_: Gtk.main_quit() or False)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
