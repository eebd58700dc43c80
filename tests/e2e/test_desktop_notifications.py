"""The platform's notification client against a recording notification server
on the test's private session bus: what the server receives, a click coming
back, and a missing or mute server giving up instead of hanging."""

import os
import subprocess
import time
import unittest

from harness import ShellTestCase, wait_until


def sender_binary():
    path = os.environ.get("PAVO_NOTIFICATION_SEND")
    if not path or not os.access(path, os.X_OK):
        raise RuntimeError("set PAVO_NOTIFICATION_SEND to the notification_send test program (CTest does)")
    return path


class DesktopNotificationTest(ShellTestCase):

    def send(self, *args, count=1, timeout=60):
        result = subprocess.run([sender_binary(), str(count), *args], env=self.env, capture_output=True, text=True,
                                timeout=timeout)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.splitlines()

    def test_the_server_gets_the_notification_attributed_to_the_application(self):
        server = self.start_notification_server()
        cases = [
            (("Hi", "", "-"), {"suppress-sound": True}),
            (("Build finished", "All green", "message-new-instant"), {"sound-name": "message-new-instant"}),
        ]
        for number, (args, sound_hints) in enumerate(cases, start=1):
            with self.subTest(args=args):
                self.assertEqual(self.send(*args), ["shown", "ended"])
                got = server.wait_for(number)[-1]
                self.assertEqual((got["summary"], got["body"]), args[:2])
                self.assertEqual(got["app_name"], "Pavo")
                self.assertEqual(got["app_icon"], "ai.pavo.desktop")
                self.assertEqual(got["replaces_id"], 0)
                self.assertEqual(got["hints"]["desktop-entry"], "ai.pavo.desktop")
                for hint in ("sound-name", "suppress-sound"):
                    self.assertEqual(got["hints"].get(hint), sound_hints.get(hint), hint)
                # The default action is what a click on the body invokes; it is not a button.
                self.assertEqual(got["actions"][:1], ["default"])

    def test_notifications_sent_at_once_from_several_threads_all_arrive(self):
        server = self.start_notification_server()
        lines = self.send("Many", "", "-", count=8)
        self.assertEqual(lines, ["shown"] * 8 + ["ended"])
        self.assertEqual(len(server.wait_for(8)), 8)

    def test_a_click_on_the_notification_comes_back(self):
        server = self.start_notification_server()
        sender = subprocess.Popen([sender_binary(), "1", "Click me", "", "-", "--wait-click"], env=self.env,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(sender.kill)
        self.assertEqual(sender.stdout.readline().strip(), "shown")
        notification_id = server.wait_for(1)[0]["id"]
        server.click(notification_id)
        out, err = sender.communicate(timeout=60)
        self.assertEqual(out.splitlines(), ["clicked", "ended"], err)

    def test_without_a_server_the_delivery_fails_and_nothing_waits(self):
        lines = self.send("Nobody", "", "-")
        self.assertEqual(len(lines), 2)
        self.assertTrue(lines[0].startswith("failed: "), lines)
        self.assertEqual(lines[1], "ended")

    def test_a_server_that_never_answers_is_given_up_on(self):
        server = self.start_notification_server(mute=True)
        started = time.monotonic()
        lines = self.send("Into the void", "", "-", timeout=120)
        self.assertEqual(lines, ["failed: the notification server did not answer in time", "ended"])
        self.assertEqual(len(server.wait_for(1)), 1)
        # Not a timing assertion: only that the sender ended well before the bus's own 25 s call timeout.
        self.assertLess(time.monotonic() - started, 24, "the wait is bounded by the client, not by the bus")


if __name__ == "__main__":
    unittest.main()
