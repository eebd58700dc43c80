import os
import shutil
import subprocess
import tempfile
import textwrap

from .display import Display
from .processes import end_process
from .wait import wait_until

_HANDLER_ID = "pavo-test-opener.desktop"
_SCHEMES = ("http", "https", "mailto", "tel")
# Folders too: with no file manager on the bus, showing an item opens its folder.
_MIME_TYPES = tuple(f"x-scheme-handler/{scheme}" for scheme in _SCHEMES) + ("inode/directory",)
HANDLER_NOISE = "the default handler speaks"


class Session:
    """An isolated desktop for one test: its own home and XDG folders, an X
    display, a private D-Bus session bus, and a default handler for web, mail
    and telephone URLs and for folders that records each URL it is given instead of opening it.

    `env` is the environment to start programs with; the shell reads none of
    these variables itself, but GLib, GTK and GIO do, which is the point."""

    def __init__(self, window_manager=False, screen=(1600, 1200), noisy_opener=False):
        self.root = tempfile.mkdtemp(prefix="pavo-e2e-")
        self.home = os.path.join(self.root, "home")
        self.config_home = os.path.join(self.root, "config")
        self.data_home = os.path.join(self.root, "data")
        self.cache_home = os.path.join(self.root, "cache")
        self.runtime_dir = os.path.join(self.root, "runtime")
        # The XDG download folder (user-dirs.dirs below); left for the shell to create.
        self.download_dir = os.path.join(self.root, "downloads")
        self.opened_file = os.path.join(self.root, "opened-urls.txt")
        # A noisy handler writes to its standard output and error, as browsers
        # do, and notes where its standard streams lead.
        self.noisy_opener = noisy_opener
        self.opener_streams_file = os.path.join(self.root, "opener-streams.txt")
        for folder in (self.home, self.config_home, self.data_home, self.cache_home, self.runtime_dir):
            os.makedirs(folder, mode=0o700)
        self.display = Display(window_manager=window_manager, size=screen)
        self._bus = None
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "HOME": self.home,
            "XDG_CONFIG_HOME": self.config_home,
            "XDG_DATA_HOME": self.data_home,
            "XDG_CACHE_HOME": self.cache_home,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            # Keep the accessibility bus out of the way: it is not under test.
            "NO_AT_BRIDGE": "1",
            "GTK_A11Y": "none",
        }

    def start(self):
        with open(os.path.join(self.config_home, "user-dirs.dirs"), "w", encoding="utf-8") as handle:
            handle.write(f'XDG_DOWNLOAD_DIR="{self.download_dir}"\n')
        self._install_recording_handler()
        self.env["DISPLAY"] = self.display.start(self.env)
        self._start_bus()
        return self

    def stop(self):
        end_process(self._bus, timeout=10)
        if self._bus:
            self._bus.stdout.close()
        self.display.stop()
        shutil.rmtree(self.root, ignore_errors=True)

    def opened_urls(self):
        """The URLs the system's default handler received, in order."""
        try:
            with open(self.opened_file, encoding="utf-8") as handle:
                return [line.rstrip("\n") for line in handle if line.strip()]
        except FileNotFoundError:
            return []

    def wait_for_opened(self, count=1, timeout=60):
        return wait_until(lambda: len(self.opened_urls()) >= count and self.opened_urls(), timeout=timeout,
                          what=f"{count} URL(s) handed to the default handler")

    def opener_streams(self):
        """Where the handler's standard input, output and error led (noisy handler only)."""
        with open(self.opener_streams_file, encoding="utf-8") as handle:
            return handle.read().splitlines()

    def _start_bus(self):
        self._bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
             f"--address=unix:path={self.runtime_dir}/bus"],
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, start_new_session=True)
        address = self._bus.stdout.readline().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _install_recording_handler(self):
        applications = os.path.join(self.data_home, "applications")
        os.makedirs(applications)
        recorder = os.path.join(self.root, "record-url")
        noise = textwrap.dedent(f"""\
            streams="$(readlink /proc/$$/fd/0)
            $(readlink /proc/$$/fd/1)
            $(readlink /proc/$$/fd/2)"
            echo "{HANDLER_NOISE} on stdout"
            echo "{HANDLER_NOISE} on stderr" >&2
            printf '%s\\n' "$streams" > '{self.opener_streams_file}'
            """) if self.noisy_opener else ""
        with open(recorder, "w", encoding="utf-8") as handle:
            # The URL is written last: once it is there, the rest is done.
            handle.write("#!/bin/sh\n" + noise + f"printf '%s\\n' \"$1\" >> '{self.opened_file}'\n")
        os.chmod(recorder, 0o755)
        mime_types = "".join(f"{mime_type};" for mime_type in _MIME_TYPES)
        with open(os.path.join(applications, _HANDLER_ID), "w", encoding="utf-8") as handle:
            handle.write(textwrap.dedent(f"""\
                [Desktop Entry]
                Type=Application
                Name=Pavo test opener
                Exec={recorder} %u
                NoDisplay=true
                MimeType={mime_types}
                """))
        defaults = "".join(f"{mime_type}={_HANDLER_ID}\n" for mime_type in _MIME_TYPES)
        with open(os.path.join(applications, "mimeapps.list"), "w", encoding="utf-8") as handle:
            handle.write("[Default Applications]\n" + defaults)
