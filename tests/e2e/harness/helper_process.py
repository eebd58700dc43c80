import os
import subprocess
import sys
import threading

from .processes import end_process
from .wait import wait_until

# The helpers need GObject introspection (Debian's python3-gi), which belongs
# to the system's interpreter, not to one the tests may be run with.
SYSTEM_PYTHON = "/usr/bin/python3" if os.access("/usr/bin/python3", os.X_OK) else sys.executable


class HelperProcess:
    """A Python helper of the harness (a D-Bus service on the session's private
    bus) that says "ready" once it serves, answers each line of commands on its
    standard input with "done <line>", and writes what it records as lines."""

    script = None  # the helper's file name, beside this one
    what = "the helper"  # how failures name it

    def __init__(self, session, arguments=()):
        self.session = session
        self.arguments = list(arguments)
        self.process = None
        self._lines = []
        self._lock = threading.Lock()

    def start(self):
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), self.script)
        self.process = subprocess.Popen([SYSTEM_PYTHON, script] + self.arguments, env=self.session.env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True, start_new_session=True)
        threading.Thread(target=self._read, daemon=True).start()
        self._wait_line("ready")
        return self

    def stop(self):
        if self.process and self.process.stdin:
            self.process.stdin.close()
        end_process(self.process, timeout=10)
        if self.process and self.process.stdout:
            self.process.stdout.close()

    def lines(self):
        with self._lock:
            return list(self._lines)

    def _command(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        self._wait_line("done " + line)

    def _wait_line(self, wanted, timeout=60):
        wait_until(lambda: wanted in self.lines(), timeout=timeout, what=f"{self.what} to say {wanted!r}")

    def _read(self):
        for line in self.process.stdout:
            with self._lock:
                self._lines.append(line.rstrip("\n"))
