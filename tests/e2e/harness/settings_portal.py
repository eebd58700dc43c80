import os
import subprocess
import threading

from .notifications import _SERVER_PYTHON
from .processes import end_process
from .wait import wait_until

_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "settings_portal_server.py")


class SettingsPortal:
    """The desktop's settings portal as settings_portal_server.py plays it on a
    session's private bus: the colour-scheme preference, changed on request."""

    def __init__(self, session):
        self.session = session
        self.process = None
        self._lines = []
        self._lock = threading.Lock()

    def start(self):
        self.process = subprocess.Popen([_SERVER_PYTHON, _SERVER], env=self.session.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                        start_new_session=True)
        threading.Thread(target=self._read, daemon=True).start()
        self._wait_line("ready")
        return self

    def stop(self):
        if self.process and self.process.stdin:
            self.process.stdin.close()
        end_process(self.process, timeout=10)
        if self.process and self.process.stdout:
            self.process.stdout.close()

    def set_color_scheme(self, value):
        """0 no preference, 1 prefer dark, 2 prefer light; emits SettingChanged."""
        line = f"set {value}"
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        self._wait_line("done " + line)

    def _wait_line(self, wanted, timeout=60):
        def seen():
            with self._lock:
                return wanted in self._lines
        wait_until(seen, timeout=timeout, what=f"the settings portal to say {wanted!r}")

    def _read(self):
        for line in self.process.stdout:
            with self._lock:
                self._lines.append(line.rstrip("\n"))
