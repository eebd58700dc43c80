import json
import os
import subprocess
import sys
import threading

from .processes import end_process
from .wait import wait_until

_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "notification_server.py")
# The server needs GObject introspection (Debian's python3-gi), which belongs
# to the system's interpreter, not to one the tests may be run with.
_SERVER_PYTHON = "/usr/bin/python3" if os.access("/usr/bin/python3", os.X_OK) else sys.executable


class NotificationServer:
    """The recording notification server (notification_server.py) on a
    session's private bus: what it received, and clicks on what it shows.
    `mute=True` makes a server that takes calls and never answers them."""

    def __init__(self, session, mute=False):
        self.session = session
        self.mute = mute
        self.process = None
        self._lines = []
        self._lock = threading.Lock()

    def start(self):
        command = [_SERVER_PYTHON, _SERVER] + (["--mute"] if self.mute else [])
        self.process = subprocess.Popen(command, env=self.session.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, start_new_session=True)
        threading.Thread(target=self._read, daemon=True).start()
        self._wait_line("ready")
        return self

    def stop(self):
        if self.process and self.process.stdin:
            self.process.stdin.close()
        end_process(self.process, timeout=10)
        if self.process and self.process.stdout:
            self.process.stdout.close()

    def received(self):
        """Every Notify call so far, in order, as dicts (summary, body, hints...)."""
        with self._lock:
            return [json.loads(line) for line in self._lines if line.startswith("{")]

    def wait_for(self, count=1, timeout=60):
        return wait_until(lambda: len(self.received()) >= count and self.received(), timeout=timeout,
                          what=f"{count} notification(s) at the server")

    def click(self, notification_id):
        """The user clicks the notification: ActionInvoked "default", then closed."""
        self._command(f"click {notification_id}")

    def close(self, notification_id):
        self._command(f"close {notification_id}")

    def _command(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        self._wait_line("done " + line)

    def _wait_line(self, wanted, timeout=60):
        def seen():
            with self._lock:
                return wanted in self._lines
        wait_until(seen, timeout=timeout, what=f"the notification server to say {wanted!r}")

    def _read(self):
        for line in self.process.stdout:
            with self._lock:
                self._lines.append(line.rstrip("\n"))
