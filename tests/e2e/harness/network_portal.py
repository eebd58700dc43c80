from .helper_process import HelperProcess

# What makes GLib, in the programs started with it, take its network monitor
# from the desktop portal rather than from the kernel's routing table: the
# tests then say when the network comes and goes without touching the host's.
PORTAL_MONITOR_ENV = {"GTK_USE_PORTAL": "1", "GIO_USE_NETWORK_MONITOR": "portal"}


class NetworkPortal(HelperProcess):
    """The desktop portal's network monitor as network_portal_server.py plays
    it on a session's private bus: the network is unavailable until the test
    says otherwise."""

    script = "network_portal_server.py"
    what = "the network monitor portal"

    def set_available(self, available):
        """Changes what the monitor reports and emits its "changed" signal."""
        self._command(f"set {1 if available else 0}")
