import os
import shutil
import subprocess
import tempfile

from .processes import end_process
from .wait import wait_until


class Display:
    """An Xvfb server on a free display, with openbox on it when asked."""

    def __init__(self, window_manager=False, size=(1600, 1200)):
        self.window_manager = window_manager
        self.size = size
        self.number = None
        self._xvfb = None
        self._wm = None

    @property
    def name(self):
        return f":{self.number}"

    def start(self, env):
        for tool in ("Xvfb", "xdotool"):
            if not shutil.which(tool):
                raise RuntimeError(f"{tool} is not installed (scripts/install-deps.sh installs it)")
        # Xvfb picks a free display itself and tells us its number: lock files
        # alone do not show displays of other mount namespaces. A start failed
        # once on a loaded machine with nothing said: it is tried again, and
        # what Xvfb wrote is kept for the error if every try fails.
        reasons = []
        for _ in range(3):
            line = self._start_xvfb(reasons)
            if line.isdigit():
                break
        else:
            raise RuntimeError("Xvfb did not start: " + " | ".join(reasons))
        self.number = int(line)
        env = dict(env, DISPLAY=self.name)
        if self.window_manager:
            self._wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
            wait_until(lambda: subprocess.run(["wmctrl", "-m"], env=env, capture_output=True).returncode == 0,
                       timeout=30, what="openbox to manage the display")
        return self.name

    def _start_xvfb(self, reasons):
        """Starts Xvfb and returns the line it wrote: its display number, or
        nothing when it did not start (its standard error then goes to
        `reasons`)."""
        read_end, write_end = os.pipe()
        width, height = self.size
        with tempfile.TemporaryFile() as errors:
            self._xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
                 "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=errors, start_new_session=True)
            os.close(write_end)
            with os.fdopen(read_end) as numbers:
                line = numbers.readline().strip()
            if not line.isdigit():
                end_process(self._xvfb, timeout=10)
                self._xvfb = None
                errors.seek(0)
                reasons.append(errors.read().decode("utf-8", "replace").strip()[-500:] or "no message")
        return line

    def stop(self):
        for process in (self._wm, self._xvfb):
            end_process(process, timeout=10)
