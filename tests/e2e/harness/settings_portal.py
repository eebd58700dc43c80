from .helper_process import HelperProcess


class SettingsPortal(HelperProcess):
    """The desktop's settings portal as settings_portal_server.py plays it on a
    session's private bus: the colour-scheme preference, changed on request."""

    script = "settings_portal_server.py"
    what = "the settings portal"

    def set_color_scheme(self, value):
        """0 no preference, 1 prefer dark, 2 prefer light; emits SettingChanged."""
        self._command(f"set {value}")
