#!/usr/bin/env python3
"""Start-up time and memory of pavo-desktop against a bare WebKitGTK program.

    python3 bench/shell/run_startup_bench.py build/dev/src/shell/pavo-desktop \
        build/dev/bench/shell/bare_webkit [rounds]

Both programs open the same page from a server on localhost:3000, runs
interleaved, each program with its own isolated (and, after its first run,
warm) XDG folders, under one Xvfb and one private D-Bus session. Measured:

- start-up: wall time from exec to the moment the page's load event reaches
  the server (the page POSTs it, so both programs are timed the same way);
- memory, 1.5 s after the load event, per kind of process in the program's
  tree (its own UI process, WebKit's web and network processes, the
  sandbox's bwrap and xdg-dbus-proxy) and in total: Pss_Anon and Pss from
  /proc/<pid>/smaps_rollup, and the mapped and resident size of regular-file
  mappings from /proc/<pid>/smaps (see process_memory.py).

Prints medians and ratios, and the load average before and after the runs.
Nothing is asserted: the machines are shared. Anonymous memory hardly moves
with the machine's load; a file page's share of Pss does, with the number of
other processes (other WebKit programs) that map it at that moment.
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
from process_memory import FIELDS, KINDS, TOTAL, measure_tree  # noqa: E402

PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>Bench</title></head>
<body><h1>Pavo</h1><p>start-up benchmark page</p>
<script>addEventListener("load", function () {
  fetch("/report", {method: "POST", body: JSON.stringify({kind: "load"})});
});</script></body></html>"""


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
        memory = measure_tree(process.pid)
        return elapsed, memory
    finally:
        end_process(process, timeout=15, group=True)


def median_ms(runs):
    return statistics.median(elapsed for elapsed, _ in runs) * 1000


def print_times(results, rounds):
    for name in ("bare", "shell"):
        times = [elapsed * 1000 for elapsed, _ in results[name]]
        print(f"{name:6} start-up median {statistics.median(times):7.0f} ms (min {min(times):.0f}, max {max(times):.0f})")
    print(f"ratio start-up shell/bare {median_ms(results['shell']) / median_ms(results['bare']):.2f} "
          f"({rounds} interleaved rounds)")


def print_memory(memory, rounds):
    """One row per process kind: the median over the rounds of each column, for
    the shell, the bare program and their difference. Each cell is its own
    median, so the kinds need not add up to the total."""
    titles = {"Pss_Anon": "Pss_Anon", "Pss": "Pss", "Files": "file mappings", "Files_Rss": "files resident"}
    print(f"memory in MiB, medians of {rounds} interleaved rounds; each cell: shell / bare / shell - bare")
    print(f"{'':22}" + "".join(f"| {titles[field]:^24}" for field in FIELDS) + "| processes")
    for kind in KINDS + (TOTAL,):
        shell = [rows[kind] for rows in memory["shell"]]
        bare = [rows[kind] for rows in memory["bare"]]
        if not any(row["count"] for row in shell + bare):
            continue
        cells = []
        for field in FIELDS:
            ours, theirs = (statistics.median(row[field] for row in rows) / 1024 for rows in (shell, bare))
            cells.append(f"| {ours:7.2f} {theirs:7.2f} {ours - theirs:+7.2f} ")
        counts = "/".join(f"{statistics.median(row['count'] for row in rows):g}" for rows in (shell, bare))
        print(f"{kind:22}" + "".join(cells) + f"| {counts}")


def load_average():
    with open("/proc/loadavg") as handle:
        return " ".join(handle.read().split()[:3])


def private_homes(session):
    """Each program's own HOME and XDG folders, kept across its runs, so that
    every run after the first starts warm."""
    homes = {}
    for name in ("shell", "bare"):
        root = tempfile.mkdtemp(prefix=f"pavo-bench-{name}-", dir=session.root)
        homes[name] = dict(session.env, HOME=root, XDG_CONFIG_HOME=f"{root}/config", XDG_DATA_HOME=f"{root}/data",
                           XDG_CACHE_HOME=f"{root}/cache")
    return homes


def interleaved_runs(run, shell, bare, rounds):
    """Runs each program once untimed, to warm the page cache and its data
    folders, then `rounds` times each, alternating which goes first, under
    one Xvfb and one private D-Bus session with the page on localhost:3000.
    Returns {"shell": [...], "bare": [...]} of what each
    `run(command, env, server)` returned."""
    session = Session().start()
    server = PageServer().start()
    server.add_page("/", PAGE)
    try:
        homes = private_homes(session)
        commands = {"shell": [shell], "bare": [bare, "http://localhost:3000/"]}
        for name in ("shell", "bare"):
            run(commands[name], homes[name], server)
        results = {"shell": [], "bare": []}
        for index in range(rounds):
            order = ("shell", "bare") if index % 2 == 0 else ("bare", "shell")
            for name in order:
                results[name].append(run(commands[name], homes[name], server))
        return results
    finally:
        server.stop()
        session.stop()


def main():
    shell, bare = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    load_before = load_average()
    results = interleaved_runs(one_run, shell, bare, rounds)
    print_times(results, rounds)
    print()
    print_memory({name: [memory for _, memory in runs] for name, runs in results.items()}, rounds)
    print(f"load average (1, 5, 15 min) before {load_before}, after {load_average()}")


if __name__ == "__main__":
    main()
