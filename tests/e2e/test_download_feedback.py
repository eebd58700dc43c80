"""What the user sees of a download: the launcher's progress while it runs
(com.canonical.Unity.LauncherEntry on the session bus), and at its end a
desktop notification, in the user's language, whose click shows the file in
the file manager; or one that says it failed."""

import os
import re
import subprocess
import threading
import unittest

from harness import ShellTestCase, wait_until

PAGE = """<!doctype html><meta charset="utf-8"><title>Downloads</title><script src="/harness.js"></script>
<a id="attachment" data-click href="/files/report" style="font-size:28px">attachment</a>"""


class DownloadFeedback(ShellTestCase):
    def setUp(self):
        super().setUp()
        self.server.add_page("/", PAGE)
        self.server.add_page("/files/report", b"quarterly figures\n" * 1000, content_type="text/plain",
                             headers={"Content-Disposition": 'attachment; filename="report.txt"'})

    def watch_launcher(self):
        """Every launcher update on the session bus, as dbus-monitor prints them."""
        monitor = subprocess.Popen(
            ["dbus-monitor", "--session", "type='signal',interface='com.canonical.Unity.LauncherEntry'"],
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(lambda: (monitor.terminate(), monitor.wait(10), monitor.stdout.close()))
        lines = []
        threading.Thread(target=lambda: [lines.append(line) for line in monitor.stdout], daemon=True).start()
        return lines

    def download(self):
        _, window = self.launch()
        page = self.wait_for_load("/")
        self.click_element(window, page, "attachment")

    def test_a_finished_download_is_announced_and_its_notification_shows_the_file(self):
        self.env["LANG"] = "fr_FR.UTF-8"
        notifications = self.start_notification_server()
        manager = self.start_file_manager()
        launcher = self.watch_launcher()
        self.download()

        shown = notifications.wait_for(1)[0]
        saved = os.path.join(self.session.download_dir, "report.txt")
        self.assertEqual(shown["summary"], "« report.txt » téléchargé")
        self.assertEqual(shown["body"], f"Enregistré dans {self.session.download_dir}")
        self.assertEqual(shown["app_name"], "Pavo")
        self.assertIn("default", shown["actions"])
        with open(saved, "rb") as handle:
            self.assertEqual(handle.read(), b"quarterly figures\n" * 1000)

        notifications.click(shown["id"])
        call = manager.wait_for(1)[0]
        self.assertEqual((call["method"], call["uris"]), ("ShowItems", ["file://" + saved]))

        # The launcher showed the download while it ran, and shows nothing now.
        def visible_states():
            updates = [chunk for chunk in "".join(launcher).split("signal ") if "LauncherEntry" in chunk]
            for update in updates:
                self.assertIn('"application://ai.pavo.desktop.desktop"', update)
            return [re.search(r'"progress-visible"\s*variant\s*boolean (true|false)', update).group(1)
                    for update in updates]
        states = wait_until(lambda: (lambda found: found if found and found[-1] == "false" else None)(visible_states()),
                            what="the launcher's progress to go")
        self.assertEqual(states[0], "true")

    def test_a_download_that_cannot_be_saved_is_announced_as_failed(self):
        notifications = self.start_notification_server()
        # A file stands where the download folder should be.
        with open(self.session.download_dir, "w", encoding="utf-8") as handle:
            handle.write("not a folder\n")
        self.download()

        shown = notifications.wait_for(1)[0]
        self.assertEqual(shown["summary"], "Download of “report.txt” failed")
        self.assertEqual(shown["body"], "The file could not be saved in the download folder.")
        self.assertNotIn("default", shown["actions"])
        with open(self.session.download_dir, encoding="utf-8") as handle:
            self.assertEqual(handle.read(), "not a folder\n")


if __name__ == "__main__":
    unittest.main()
