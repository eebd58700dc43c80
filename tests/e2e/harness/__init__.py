"""End-to-end harness: the real pavo-desktop under Xvfb, a private D-Bus
session, an isolated home, a page server on localhost:3000 whose pages report
back, a recording default handler for web and mail URLs, and a recording
notification server and a recording file manager."""

from .wait import wait_until, WaitTimeout
from .display import Display
from .session import Session
from .notifications import NotificationServer
from .file_manager import FileManager
from .page_server import PageServer
from .shell import Shell, echo_shell_binary
from .case import ShellTestCase
from .processes import resident_kib
from . import x11

__all__ = ["wait_until", "WaitTimeout", "Display", "Session", "PageServer", "NotificationServer", "FileManager", "Shell", "ShellTestCase", "echo_shell_binary", "resident_kib", "x11"]
