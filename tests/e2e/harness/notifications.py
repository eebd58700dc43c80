import json

from .helper_process import HelperProcess
from .wait import wait_until


class NotificationServer(HelperProcess):
    """The recording notification server (notification_server.py) on a
    session's private bus: what it received, and clicks on what it shows.
    `mute=True` makes a server that takes calls and never answers them;
    `markup=True` one that says it reads bodies as markup."""

    script = "notification_server.py"
    what = "the notification server"

    def __init__(self, session, mute=False, markup=False):
        super().__init__(session, (["--mute"] if mute else []) + (["--markup"] if markup else []))
        self.mute = mute
        self.markup = markup

    def received(self):
        """Every Notify call so far, in order, as dicts (summary, body, hints...)."""
        return [json.loads(line) for line in self.lines() if line.startswith("{")]

    def wait_for(self, count=1, timeout=60):
        return wait_until(lambda: len(self.received()) >= count and self.received(), timeout=timeout,
                          what=f"{count} notification(s) at the server")

    def click(self, notification_id):
        """The user clicks the notification: ActionInvoked "default", then closed."""
        self._command(f"click {notification_id}")

    def close(self, notification_id):
        self._command(f"close {notification_id}")
