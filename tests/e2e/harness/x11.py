"""Finding, reading and driving the shell's window with xdotool and wmctrl."""

import os
import subprocess
import tempfile

from .wait import wait_until


def _run(env, *command):
    result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=60)
    return result.returncode, result.stdout


def visible_windows(env, name="^Pavo$"):
    """Ids of mapped windows whose title matches (GTK's hidden leader window is left out)."""
    code, out = _run(env, "xdotool", "search", "--onlyvisible", "--name", name)
    return [int(line) for line in out.split()] if code == 0 else []


def wait_for_window(env, name="^Pavo$", timeout=60):
    return wait_until(lambda: (visible_windows(env, name) or [None])[0], timeout=timeout,
                      what=f"a visible window named {name}")


def geometry(env, window):
    """The client area: (x, y, width, height) in screen pixels."""
    _, out = _run(env, "xdotool", "getwindowgeometry", "--shell", str(window))
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def open_menus(env, main):
    """Visible top-level windows of the shell other than its main window: the
    open menus. GTK gives them the program's window class."""
    _, out = _run(env, "xdotool", "search", "--onlyvisible", "--class", "pavo")
    return [int(w) for w in out.split() if int(w) != main]


def wait_for_menus(env, main, count=1):
    return wait_until(lambda: (lambda found: found if len(found) >= count else None)(open_menus(env, main)),
                      timeout=30, what=f"{count} open menu window(s)")


def title(env, window):
    return _run(env, "xdotool", "getwindowname", str(window))[1].rstrip("\n")


def click(env, window, x, y):
    """A real primary-button click at (x, y) inside the window's client area."""
    _run(env, "xdotool", "mousemove", "--window", str(window), str(int(x)), str(int(y)), "click", "1")


def right_click(env, window, x, y):
    """A real secondary-button click at (x, y) inside the window's client area: a context menu."""
    _run(env, "xdotool", "mousemove", "--window", str(window), str(int(x)), str(int(y)), "click", "3")


def type_text(env, window, text):
    """Types `text` for real into the window once it has the focus."""
    _run(env, "xdotool", "windowfocus", "--sync", str(window))
    _run(env, "xdotool", "type", "--delay", "20", text)


def click_holding(env, window, x, y, modifier):
    """A primary-button click at (x, y) with a modifier key ("ctrl", "shift")
    held, pressed and released for real (see `key` for why not `--window`)."""
    _run(env, "xdotool", "windowfocus", "--sync", str(window))
    _run(env, "xdotool", "keydown", modifier, "mousemove", "--window", str(window), str(int(x)), str(int(y)),
         "click", "1", "keyup", modifier)


def press(env, x, y):
    """Moves the pointer to (x, y) on the screen and holds the primary button down."""
    _run(env, "xdotool", "mousemove", "--sync", str(int(x)), str(int(y)), "mousedown", "1")


def move_pointer(env, x, y):
    """Moves the pointer to (x, y) on the screen, button state unchanged."""
    _run(env, "xdotool", "mousemove", "--sync", str(int(x)), str(int(y)))


def release(env):
    _run(env, "xdotool", "mouseup", "1")


def activate(env, window):
    """Brings the window forward and gives it focus, as a task bar does (needs a window manager)."""
    _run(env, "xdotool", "windowactivate", "--sync", str(window))


def key(env, window, keys):
    """Real key presses, as typed, into the window once it has the focus.

    Not `key --window`: xdotool chooses XTEST or a synthetic event per press
    and per release by whether the window has the focus at that moment, so a
    key that closes the window is pressed for real and released into a window
    that is gone. The server then holds Control and the key down, and their
    auto-repeat reaches whatever window gets the focus next."""
    _run(env, "xdotool", "windowfocus", "--sync", str(window))
    _run(env, "xdotool", "key", keys)


def resize(env, window, width, height):
    _run(env, "xdotool", "windowsize", str(window), str(width), str(height))


def minimize(env, window):
    _run(env, "xdotool", "windowminimize", str(window))


def close(env, window):
    """What the window manager's close button does (needs a window manager)."""
    _run(env, "wmctrl", "-i", "-c", hex(window))


def net_wm_state(env, window):
    return _run(env, "xprop", "-id", str(window), "_NET_WM_STATE")[1]


def wm_class(env, window):
    """WM_CLASS as (instance, class), or None when the window has none."""
    _, out = _run(env, "xprop", "-notype", "-id", str(window), "WM_CLASS")
    _, _, values = out.partition("=")
    names = [part.strip().strip('"') for part in values.split(",")]
    return tuple(names) if len(names) == 2 else None


def screenshot(env, path, window=None):
    target = str(window) if window else "root"
    subprocess.run(["import", "-window", target, path], env=env, check=True, capture_output=True, timeout=60)


def colour_centre(env, window, colour):
    """The middle of the pixels of one colour (such as "#0A66D8") in the
    window, in window coordinates, or None when none has it."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "window.png")
        screenshot(env, path, window)
        # The bounding box of the pixels of that colour.
        box = subprocess.run(["convert", path, "-fill", "black", "+opaque", colour, "-fill", "white",
                              "-opaque", colour, "-format", "%@", "info:"],
                             capture_output=True, text=True, timeout=60).stdout
    size, _, place = box.partition("+")
    width, height = (int(n) for n in size.split("x"))
    left, top = (int(n) for n in place.split("+"))
    return (left + width / 2, top + height / 2) if width and height else None


def net_wm_icon(env, window):
    """The first image of _NET_WM_ICON: (width, height, [ARGB pixel, ...]), or None."""
    # As numbers: xprop draws icons as text art by default.
    _, out = _run(env, "xprop", "-notype", "-id", str(window), "-f", "_NET_WM_ICON", "32c", " = $0+\n",
                  "_NET_WM_ICON")
    _, _, values = out.partition("=")
    numbers = [int(value) for value in values.replace(",", " ").split() if value.isdigit()]
    if len(numbers) < 2:
        return None
    width, height = numbers[:2]
    return width, height, numbers[2:2 + width * height]
