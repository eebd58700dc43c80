import json

from .helper_process import HelperProcess
from .wait import wait_until


class FileManager(HelperProcess):
    """The recording file manager (file_manager_server.py) on a session's
    private bus: the ShowItems, ShowFolders and ShowItemProperties calls it
    received."""

    script = "file_manager_server.py"
    what = "the file manager"

    def calls(self):
        """Every call so far, in order: {"method", "uris", "startup_id"}."""
        return [json.loads(line) for line in self.lines() if line.startswith("{")]

    def hold(self):
        """Calls from now on are answered only at release()."""
        self._command("hold")

    def release(self):
        self._command("release")

    def wait_for(self, count=1, timeout=60):
        return wait_until(lambda: len(self.calls()) >= count and self.calls(), timeout=timeout,
                          what=f"{count} call(s) at the file manager")
