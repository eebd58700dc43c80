import json
import os
import subprocess
import threading

from .notifications import _SERVER_PYTHON
from .processes import end_process
from .wait import wait_until

_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "file_manager_server.py")


class FileManager:
    """The recording file manager (file_manager_server.py) on a session's
    private bus: the ShowItems, ShowFolders and ShowItemProperties calls it
    received."""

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
        wait_until(lambda: "ready" in self._snapshot(), what="the file manager to own its name")
        return self

    def stop(self):
        if self.process and self.process.stdin:
            self.process.stdin.close()
        end_process(self.process, timeout=10)
        if self.process and self.process.stdout:
            self.process.stdout.close()

    def calls(self):
        """Every call so far, in order: {"method", "uris", "startup_id"}."""
        return [json.loads(line) for line in self._snapshot() if line.startswith("{")]

    def wait_for(self, count=1, timeout=60):
        return wait_until(lambda: len(self.calls()) >= count and self.calls(), timeout=timeout,
                          what=f"{count} call(s) at the file manager")

    def _snapshot(self):
        with self._lock:
            return list(self._lines)

    def _read(self):
        for line in self.process.stdout:
            with self._lock:
                self._lines.append(line.rstrip("\n"))
