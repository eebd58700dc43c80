#!/usr/bin/env python3
"""Whole-program benchmark: time from `new Notification` in a page of the real
window to the recording notification server receiving its Notify call, under
Xvfb with the e2e harness. Both ends read the same wall clock in milliseconds.

    PAVO_DESKTOP=build/dev/src/shell/pavo-desktop python3 bench/runtime/notification_latency.py [count]

Notifications are sent one at a time, 100 ms apart, so that each is measured
alone rather than behind a queue."""

import json
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from harness import NotificationServer, PageServer, Session, Shell, x11  # noqa: E402

PAGE = """<!doctype html><script>
window.addEventListener("load", async () => {
  await new Promise((resolve) => setTimeout(resolve, 1000));
  for (let i = 0; i < %d; i++) {
    new Notification(String(Date.now()));
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
});
</script>"""


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 50
    session = Session().start()
    server = PageServer().start()
    server.add_page("/", PAGE % count)
    notifications = NotificationServer(session).start()
    shell = Shell(session).start()
    try:
        x11.wait_for_window(session.env)
        received = notifications.wait_for(count, timeout=120)
        delays = sorted(n["received_at"] - float(n["summary"]) for n in received[:count])
        print(json.dumps({
            "notifications": count,
            "median_ms": round(statistics.median(delays), 2),
            "p90_ms": round(delays[int(len(delays) * 0.9) - 1], 2),
            "min_ms": round(delays[0], 2),
        }))
    finally:
        shell.stop()
        notifications.stop()
        server.stop()
        session.stop()


if __name__ == "__main__":
    main()
