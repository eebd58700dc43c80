#!/usr/bin/env python3
"""Round trips through the page bridge against the raw WebKitGTK mechanisms
under it: pavo-desktop-echo (the shell plus a test-only "echo" service) beside
bare_bridge (a web view with a raw `ipc` scheme handler and a raw
script-message handler that replies by evaluating script).

    python3 bench/runtime/bridge_round_trip.py \\
        build/dev/tests/echo_shell/pavo-desktop-echo build/dev/bench/runtime/bare_bridge [rounds]

On a shared machine run it in network and mount namespaces of its own (a
private loopback and /tmp): the page is served on localhost:3000, the address
the development build opens, and the shell's single-instance socket lives in
/tmp.

Each round starts each program once, in alternating order, under one Xvfb and
one private D-Bus session, each with its own warm XDG folders. The page
(bridge_round_trip.js) times with performance.now() a small JSON call and a
1 MiB byte payload, first on the protocol path (`ipc` scheme) and then, on a
page whose content-security policy blocks that scheme, on the message path;
each call's answer is checked once against what was sent. A sample is the mean
of a batch of calls lasting at least 50 ms: the page clock ticks in whole
milliseconds, so one small call, or a batch of a few, would be mostly rounding.

The shell is measured as the product runs it: pavo-desktop-echo never enables
WebKit's developer extras, which alone make every round trip of a web view
markedly slower.

Around each case's timed calls the page stops for a moment while the driver
reads the CPU time of every process of the program (its own, WebKit's content
and network processes) from /proc: CPU time per call varies far less with a
busy host than the time a call takes, which on a shared machine can change by
half between two runs.

Printed: per case, the median over rounds of each program's median sample, and
the median over rounds of the shell/bare ratio of those medians, beside the
goals the bridge aims at; then the same for the CPU time per call. Nothing is
asserted: the machines are shared.
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from harness import PageServer, Session, wait_until  # noqa: E402
from harness.processes import end_process  # noqa: E402

PAGE_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bridge_round_trip.js")

# The warm-up is long enough for the engine to have compiled the page's and the
# bridge's functions to their faster tiers: the goals are about steady calls.
SETTINGS = {
    "largeBytes": 1 << 20,
    "smallWarmup": 300,
    "smallSamples": 40,
    "largeWarmup": 5,
    "largeSamples": 15,
    "sampleMs": 50,
    "settleMs": 2000,
    "markIdleMs": 500,
}

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>bridge round trip</title>
<script>window.BENCH = %s;</script><script src="/bridge_round_trip.js"></script></head>
<body><p>bridge round-trip benchmark</p></body></html>"""

# (path, case, label, goal for shell/bare); the with-reply rows have no shell side.
ROWS = [
    ("protocol", "small", "protocol  small JSON", 1.10),
    ("protocol", "large", "protocol  1 MiB bytes", 1.20),
    ("message", "small", "message   small JSON", 1.10),
    ("message", "large", "message   1 MiB bytes", 1.20),
    ("message", "small-with-reply", "with-reply small JSON", None),
    ("message", "large-with-reply", "with-reply 1 MiB bytes", None),
]


def session_cpu(session_id):
    """{pid: CPU seconds} of every process in the program's session: the
    program and the WebKit processes it started."""
    pids = [int(entry) for entry in os.listdir("/proc") if entry.isdigit()]
    cpu = {}
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat", encoding="ascii") as handle:
                fields = handle.read().rsplit(")", 1)[1].split()
        except (FileNotFoundError, ProcessLookupError):
            continue
        if int(fields[3]) == session_id:
            cpu[pid] = (int(fields[11]) + int(fields[12])) / CLOCK_TICKS
    return cpu


def cpu_per_call(start, end, calls, program_pid):
    """(program, content processes) CPU microseconds per call between two marks."""
    own = (end.get(program_pid, 0.0) - start.get(program_pid, 0.0)) / calls * 1e6
    others = sum(seconds - start.get(pid, 0.0) for pid, seconds in end.items() if pid != program_pid)
    return own, others / calls * 1e6


def one_run(name, command, env, server):
    """Starts the program, waits for both pages' results, stops it; returns
    {(phase, case): median sample in ms} and {(phase, case): (program,
    content processes) CPU microseconds per call}."""
    before = len(server.reports())
    stderr = tempfile.TemporaryFile()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=stderr, start_new_session=True)

    def tail():
        stderr.seek(0)
        return stderr.read().decode("utf-8", "replace")[-2000:]
    marks_read = 0
    cpu_at_start = {}
    cpu = {}
    try:
        def finished():
            nonlocal marks_read
            reports = server.reports()[before:]
            marks = [r for r in reports if r.get("kind") == "mark"]
            for mark in marks[marks_read:]:
                key = (mark["phase"], mark["name"])
                if mark["edge"] == "start":
                    cpu_at_start[key] = session_cpu(process.pid)
                else:
                    cpu[key] = cpu_per_call(cpu_at_start[key], session_cpu(process.pid), mark["calls"], process.pid)
            marks_read = len(marks)
            failed = [r for r in reports if r.get("kind") == "failed"]
            if failed:
                raise RuntimeError(f"{name}: a call failed: {failed[0]}; stderr:\n{tail()}")
            if process.poll() is not None:
                raise RuntimeError(f"{name} exited with {process.returncode} before its results came"
                                   f" (another pavo-desktop running takes over a second launch); stderr:\n{tail()}")
            results = [r for r in reports if r.get("kind") == "results"]
            return results if len(results) == 2 else None
        # Often enough to read the CPU times while the page is idle after a mark.
        reports = wait_until(finished, timeout=600, interval=0.02, what=f"the results of {name}")
    finally:
        end_process(process, timeout=15, group=True)
        stderr.close()
    medians = {}
    for report in reports:
        if report["phase"] == "message" and not report["schemeBlocked"]:
            raise RuntimeError(f"{name}: the message page did not block the ipc: scheme")
        for case, outcome in report["results"].items():
            if not outcome["verified"]:
                raise RuntimeError(f"{name}: {report['phase']} {case} did not answer what was sent")
            medians[(report["phase"], case)] = statistics.median(outcome["samples"])
    return medians, cpu


def main():
    shell, bare = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    session = Session().start()
    server = PageServer().start()
    page = PAGE % json.dumps(SETTINGS)
    server.add_page("/", page)
    server.add_page("/message", page, headers={"Content-Security-Policy": "connect-src 'self'"})
    with open(PAGE_SCRIPT, encoding="utf-8") as handle:
        server.add_page("/bridge_round_trip.js", handle.read(), content_type="text/javascript; charset=utf-8")
    try:
        envs = {}
        for name in ("shell", "bare"):
            root = tempfile.mkdtemp(prefix=f"pavo-bench-{name}-", dir=session.root)
            envs[name] = dict(session.env, HOME=root, XDG_CONFIG_HOME=f"{root}/config",
                              XDG_DATA_HOME=f"{root}/data", XDG_CACHE_HOME=f"{root}/cache")
        commands = {"shell": [shell], "bare": [bare, "http://localhost:3000/"]}
        # One untimed run each warms the page cache and the data folders.
        for name in ("shell", "bare"):
            one_run(name, commands[name], envs[name], server)
        runs = {"shell": [], "bare": []}
        cpu_runs = {"shell": [], "bare": []}
        for index in range(rounds):
            order = ("shell", "bare") if index % 2 == 0 else ("bare", "shell")
            for name in order:
                medians, cpu = one_run(name, commands[name], envs[name], server)
                runs[name].append(medians)
                cpu_runs[name].append(cpu)
            ratios = ", ".join(f"{phase} {case} {runs['shell'][-1][(phase, case)] / runs['bare'][-1][(phase, case)]:.2f}"
                               for phase, case, _, goal in ROWS if goal is not None)
            print(f"round {index + 1}/{rounds}: shell/bare {ratios}", file=sys.stderr, flush=True)
        print_table(runs, rounds)
        print_cpu_table(cpu_runs, rounds)
    finally:
        server.stop()
        session.stop()


def print_table(runs, rounds):
    print(f"median round trip in ms over {rounds} interleaved rounds "
          f"(small: {SETTINGS['smallSamples']} samples, 1 MiB: {SETTINGS['largeSamples']}; "
          f"each sample a batch of calls lasting at least {SETTINGS['sampleMs']} ms)")
    print(f"{'path / payload':24} {'bare':>9} {'shell':>9} {'shell/bare':>11}  goal")
    for phase, case, label, goal in ROWS:
        key = (phase, case)
        bare = statistics.median(run[key] for run in runs["bare"])
        if goal is None:
            print(f"{label:24} {bare:9.3f} {'-':>9} {'-':>11}  (WebKit's reply API, for comparison)")
            continue
        shell = statistics.median(run[key] for run in runs["shell"])
        ratio = statistics.median(s[key] / b[key] for s, b in zip(runs["shell"], runs["bare"]))
        verdict = "within" if ratio <= goal else "over"
        print(f"{label:24} {bare:9.3f} {shell:9.3f} {ratio:11.2f}  <= {goal:.2f} ({verdict})")


def print_cpu_table(cpu_runs, rounds):
    print(f"median CPU time per call in microseconds over {rounds} rounds: the program's own process"
          " + WebKit's processes")
    print(f"{'path / payload':24} {'bare':>17} {'shell':>17} {'shell/bare':>11}  goal")
    for phase, case, label, goal in ROWS:
        key = (phase, case)

        def parts(name):
            own = statistics.median(run[key][0] for run in cpu_runs[name])
            others = statistics.median(run[key][1] for run in cpu_runs[name])
            return f"{own:7.0f} + {others:7.0f}"
        if goal is None:
            print(f"{label:24} {parts('bare'):>17} {'-':>17} {'-':>11}")
            continue
        ratio = statistics.median(sum(s[key]) / sum(b[key]) for s, b in zip(cpu_runs["shell"], cpu_runs["bare"]))
        verdict = "within" if ratio <= goal else "over"
        print(f"{label:24} {parts('bare'):>17} {parts('shell'):>17} {ratio:11.2f}  <= {goal:.2f} ({verdict})")


if __name__ == "__main__":
    main()
