#!/usr/bin/env python3
"""Start-up time and memory of pavo-desktop against a bare WebKitGTK program.

    python3 bench/shell/run_startup_bench.py build/dev/src/shell/pavo-desktop \
        build/dev/bench/shell/bare_webkit [rounds]

Both programs open the same page from a server on localhost:3000, runs
interleaved, each program with its own isolated (and, after its first run,
warm) XDG folders, under one Xvfb and one private D-Bus session. Measured:

- start-up: wall time from exec to the moment the page's load event reaches
  the server (the page POSTs it, so both programs are timed the same way);
- memory: total PSS (/proc/<pid>/smaps_rollup) of the program's process tree,
  the WebKit web and network processes included, 1.5 s after the load event.

Prints medians and ratios. Nothing is asserted: the machines are shared.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from harness import PageServer, Session, wait_until  # noqa: E402
from harness.processes import end_process  # noqa: E402

PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>Bench</title></head>
<body><h1>Pavo</h1><p>start-up benchmark page</p>
<script>addEventListener("load", function () {
  fetch("/report", {method: "POST", body: JSON.stringify({kind: "load"})});
});</script></body></html>"""


def process_tree(root):
    pids, pending = [], [root]
    while pending:
        pid = pending.pop()
        pids.append(pid)
        try:
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/children") as handle:
                    pending.extend(int(child) for child in handle.read().split())
        except OSError:
            pass
    return pids


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as handle:
                for line in handle:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def one_run(command, env, server):
    before = server.report_count()
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        def loaded():
            if process.poll() is not None:
                raise RuntimeError(f"{command[0]} exited with {process.returncode} before the page loaded"
                                   " (another pavo-desktop running takes over a second launch)")
            return server.report_count() > before
        wait_until(loaded, timeout=120, interval=0.005, what="the page's load event")
        elapsed = time.monotonic() - start
        time.sleep(1.5)
        memory = pss_kib(process_tree(process.pid))
        return elapsed, memory
    finally:
        end_process(process, timeout=15, group=True)


def main():
    shell, bare = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    session = Session().start()
    server = PageServer().start()
    server.add_page("/", PAGE)
    try:
        homes = {}
        for name in ("shell", "bare"):
            root = tempfile.mkdtemp(prefix=f"pavo-bench-{name}-", dir=session.root)
            env = dict(session.env, HOME=root, XDG_CONFIG_HOME=f"{root}/config", XDG_DATA_HOME=f"{root}/data",
                       XDG_CACHE_HOME=f"{root}/cache")
            homes[name] = env
        commands = {"shell": [shell], "bare": [bare, "http://localhost:3000/"]}
        # One untimed run each to warm the page cache and the data folders.
        for name in ("shell", "bare"):
            one_run(commands[name], homes[name], server)
        results = {"shell": [], "bare": []}
        for index in range(rounds):
            order = ("shell", "bare") if index % 2 == 0 else ("bare", "shell")
            for name in order:
                results[name].append(one_run(commands[name], homes[name], server))
        for name in ("bare", "shell"):
            times = [t for t, _ in results[name]]
            memory = [m for _, m in results[name]]
            print(f"{name:6} start-up median {statistics.median(times) * 1000:7.0f} ms "
                  f"(min {min(times) * 1000:.0f}, max {max(times) * 1000:.0f}); "
                  f"PSS median {statistics.median(memory) / 1024:6.1f} MiB "
                  f"(min {min(memory) / 1024:.1f}, max {max(memory) / 1024:.1f})")
        time_ratio = statistics.median(t for t, _ in results["shell"]) / statistics.median(
            t for t, _ in results["bare"])
        memory_delta = (statistics.median(m for _, m in results["shell"]) - statistics.median(
            m for _, m in results["bare"])) / 1024
        print(f"ratio start-up shell/bare {time_ratio:.2f}; PSS shell - bare {memory_delta:+.1f} MiB "
              f"({rounds} interleaved rounds)")
    finally:
        server.stop()
        session.stop()


if __name__ == "__main__":
    main()
