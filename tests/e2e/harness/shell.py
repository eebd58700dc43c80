import os
import subprocess

from .processes import end_process
from .wait import wait_until


def shell_binary():
    path = os.environ.get("PAVO_DESKTOP")
    if not path or not os.access(path, os.X_OK):
        raise RuntimeError("set PAVO_DESKTOP to the pavo-desktop binary (CTest does)")
    return path


class Shell:
    """One run of pavo-desktop in a session: its exit status and its stderr."""

    def __init__(self, session, binary=None):
        self.session = session
        self.binary = binary or shell_binary()
        self._stderr_path = os.path.join(session.root, f"stderr-{id(self)}.txt")
        self.process = None

    def start(self):
        with open(self._stderr_path, "wb") as stderr:
            # A process group of its own, so that the WebKit helpers go with it.
            self.process = subprocess.Popen([self.binary], env=self.session.env, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=stderr, start_new_session=True)
        return self

    @property
    def stderr(self):
        with open(self._stderr_path, encoding="utf-8", errors="replace") as handle:
            return handle.read()

    def wait(self, timeout=60):
        """The exit status (negative: the signal that ended it)."""
        return self.process.wait(timeout=timeout)

    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait_exit(self, timeout=60):
        wait_until(lambda: not self.running(), timeout=timeout, what="pavo-desktop to exit")
        return self.process.returncode

    def stop(self):
        end_process(self.process, timeout=15, group=True)
