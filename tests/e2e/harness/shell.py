import os
import re
import subprocess

from .processes import end_process, resident_kib
from .wait import wait_until


def shell_binary():
    path = os.environ.get("PAVO_DESKTOP")
    if not path or not os.access(path, os.X_OK):
        raise RuntimeError("set PAVO_DESKTOP to the pavo-desktop binary (CTest does)")
    return path


def echo_shell_binary():
    """The test build's pavo-desktop-echo: the shell plus an "echo" service."""
    path = os.environ.get("PAVO_DESKTOP_ECHO")
    if not path or not os.access(path, os.X_OK):
        raise RuntimeError("set PAVO_DESKTOP_ECHO to the pavo-desktop-echo binary (CTest does)")
    return path


# WebKit's sandbox helpers write to the shell's stderr, and log as "process"
# (numbered inside their own namespace), never under the shell's name. Two of
# their lines come from a peer that goes away under them, not from the shell:
# the D-Bus proxy's, when the content process it serves is ended while a
# message for it is under way (at every quit the shell ends that process), and
# a content helper's, when its own peer is killed. Only these exact lines, with
# the blank line GLib puts before each, are let through.
HELPER_PEER_GONE = re.compile(
    r"\n?(?:\(process:\d+\): GLib-GIO-WARNING \*\*: [\d:.]+: Socket check failed"
    r"|\*\* \(process:\d+\): WARNING \*\*: [\d:.]+: Error writing credentials to socket: "
    r"Error sending message: Broken pipe)\n")


def own_output(text):
    """What the shell itself wrote: `text` without the helpers' lines above."""
    return HELPER_PEER_GONE.sub("", text)


class Shell:
    """One run of pavo-desktop in a session: its exit status and its stderr."""

    def __init__(self, session, binary=None):
        self.session = session
        self.binary = binary or shell_binary()
        self._stderr_path = os.path.join(session.root, f"stderr-{id(self)}.txt")
        self._stdout_path = os.path.join(session.root, f"stdout-{id(self)}.txt")
        self.process = None

    def start(self):
        with open(self._stdout_path, "wb") as stdout, open(self._stderr_path, "wb") as stderr:
            # A process group of its own, so that the WebKit helpers go with it.
            # Standard input is a pipe that stays open and silent, as a
            # launcher's would, so that a child holding it on can be told apart.
            self.process = subprocess.Popen([self.binary], env=self.session.env, stdin=subprocess.PIPE,
                                            stdout=stdout, stderr=stderr, start_new_session=True)
        return self

    @property
    def stderr(self):
        return self._read(self._stderr_path)

    @property
    def own_stderr(self):
        """The stderr that the shell wrote (see `own_output`)."""
        return own_output(self.stderr)

    @property
    def stdout(self):
        return self._read(self._stdout_path)

    @staticmethod
    def _read(path):
        with open(path, encoding="utf-8", errors="replace") as handle:
            return handle.read()

    def wait(self, timeout=60):
        """The exit status (negative: the signal that ended it)."""
        return self.process.wait(timeout=timeout)

    def running(self):
        return self.process is not None and self.process.poll() is None

    def resident_bytes(self):
        """The shell process's resident memory now (VmRSS of /proc), in bytes."""
        return resident_kib(self.process.pid) * 1024

    def wait_exit(self, timeout=60):
        wait_until(lambda: not self.running(), timeout=timeout, what="pavo-desktop to exit")
        return self.process.returncode

    def stop(self):
        end_process(self.process, timeout=15, group=True)
        if self.process and self.process.stdin:
            self.process.stdin.close()
