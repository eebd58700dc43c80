#!/usr/bin/env python3
"""Whole-program benchmark: how long a second launch of pavo-desktop takes from
spawn to its exit while one instance runs, under Xvfb with the e2e harness.

    PAVO_DESKTOP=build/dev/src/shell/pavo-desktop python3 bench/runtime/second_launch.py [runs]

It uses the real guard address, so no other instance may be running."""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from harness import PageServer, Session, Shell, wait_until, x11  # noqa: E402

GUARD = "/tmp/ai_pavo_desktop_si.sock"


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 30
    session = Session(window_manager=True).start()
    server = PageServer().start()
    first = Shell(session).start()
    try:
        x11.wait_for_window(session.env)
        wait_until(lambda: os.path.exists(GUARD), what="the guard socket")
        timings = []
        for _ in range(runs):
            start = time.perf_counter()
            status = subprocess.run([first.binary], env=session.env, stdin=subprocess.DEVNULL).returncode
            timings.append((time.perf_counter() - start) * 1000)
            if status != 0:
                raise SystemExit(f"a second launch exited with {status}")
        timings.sort()
        print(f"second launch, spawn to exit, {runs} runs: median {statistics.median(timings):.1f} ms, "
              f"fastest {timings[0]:.1f} ms, slowest {timings[-1]:.1f} ms")
    finally:
        first.stop()
        server.stop()
        session.stop()


if __name__ == "__main__":
    main()
