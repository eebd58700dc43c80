import os
import shutil
import subprocess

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
        # alone do not show displays of other mount namespaces.
        read_end, write_end = os.pipe()
        width, height = self.size
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            line = numbers.readline().strip()
        if not line.isdigit():
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.number = int(line)
        env = dict(env, DISPLAY=self.name)
        if self.window_manager:
            self._wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
            wait_until(lambda: subprocess.run(["wmctrl", "-m"], env=env, capture_output=True).returncode == 0,
                       timeout=30, what="openbox to manage the display")
        return self.name

    def stop(self):
        for process in (self._wm, self._xvfb):
            end_process(process, timeout=10)
