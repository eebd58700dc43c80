#!/usr/bin/env python3
"""Round trips through the page bridge against the raw WebKitGTK mechanisms
under it: pavo-desktop-echo (the shell plus a test-only "echo" service) beside
bare_bridge (a web view with a raw `ipc` scheme handler and a raw
script-message handler that replies by evaluating script).

    python3 bench/runtime/bridge_round_trip.py \\
        build/dev/tests/echo_shell/pavo-desktop-echo build/dev/bench/runtime/bare_bridge [rounds] [pairs]

On a shared machine run it in network and mount namespaces of its own (a
private loopback and /tmp): the page is served on localhost:3000, the address
the development build opens, and the shell's single-instance socket lives in
/tmp.

The comparison is made in pairs of bursts. Each round starts both programs
side by side under one Xvfb and one private D-Bus session, each with its own
warm XDG folders, on the same page (bridge_round_trip.js). The page waits for
its turn, runs a burst of echo calls (a small JSON value, or 1 MiB of bytes),
times it with performance.now() and reports it; meanwhile the other program
waits. Bursts alternate between the programs (shell then bare, then bare then
shell), so two bursts of a pair lie a fraction of a second apart: a host whose
speed changes by half from one minute to the next, as shared machines here
do, slows both alike. The protocol path (`ipc` scheme) is measured on "/";
then the page moves to "/message", whose documents pavo-desktop-echo's relay
sends by the message path from their first call, and the message path is
measured there. Each answer is checked once against what was sent, and the
path the bridge takes in each program is checked from how an answer comes back.

bare_bridge also sets up the bridge's own page scripts as the shell does:
bridge.js, transport.js and events.js in the page's world, relay.js (with a
key nobody checks, and the message path first on "/message") in the script
world "pavo-bridge", over a raw message handler of that world alone that
answers by running the relay's reply function there with the call's payload.
It measures one more case on each path: the same small call through them,
over its raw handlers, in bursts paired with its raw case in the same way.
Their ratio is what the bridge's page side alone costs (the page's scripts,
the events between the two worlds, the relay), with no native work of the
bridge at all. On the protocol path it errs high, if anything: every call
ends in the bridge's error callback, since the raw scheme handler sends no
outcome header.

Around each burst the driver reads the CPU time of every process of the
program (its own, WebKit's content and network processes) from /proc.

Printed per row: the median time per call of the raw case and of what is
paired with it; the median over all pairs of their ratio, with the middle half
of the pair ratios beside it; and the CPU time per call, summed over each
round's bursts, with the median over rounds of its ratio. The goals the bridge
aims at stand beside the shell's rows. Nothing is asserted: the machines are
shared.

The shell is measured as the product runs it: pavo-desktop-echo never enables
WebKit's developer extras, which alone make every round trip of a web view
markedly slower.
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import threading
from typing import NamedTuple, Optional, Tuple

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from harness import PageServer, Session, wait_until  # noqa: E402
from harness.processes import end_process  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE_SCRIPT = os.path.join(HERE, "bridge_round_trip.js")
# The bridge's own page scripts, which bare_bridge sets up as the shell does.
BRIDGE_SCRIPTS = os.path.join(HERE, "..", "..", "src", "runtime", "js")

SETTINGS = {
    "largeBytes": 1 << 20,
    "settleMs": 2000,
}

# A burst lasts about this long on the bare program; its call count, the same
# for both programs, is set from the bare program's warm-up.
BURST_MS = 150

# Calls before the timed bursts, enough for the engine to have compiled the
# page's and the bridge's functions to their faster tiers: the goals are about
# steady calls.
WARMUP_CALLS = {"small": 300, "large": 5}

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>bridge round trip</title>
<script>window.BENCH = %s;</script><script src="/bridge_round_trip.js"></script></head>
<body><p>bridge round-trip benchmark</p></body></html>"""


class Row(NamedTuple):
    """One line of the tables: bursts of `subject` (a program and a case)
    paired with bursts of bare_bridge's raw `baseline` case."""
    phase: str
    label: str
    subject: Optional[Tuple[str, str]]
    baseline: str
    goal: Optional[float] = None
    note: str = ""


SCRIPTS_ONLY = "the bridge's page scripts alone, over the raw handlers"
REPLY_API = "WebKit's reply API, for comparison"

ROWS = [
    Row("protocol", "protocol  small JSON", ("shell", "small"), "small", 1.10),
    Row("protocol", "protocol  1 MiB bytes", ("shell", "large"), "large", 1.20),
    Row("protocol", "protocol  small, scripts", ("bare", "small-bridge-scripts"), "small", note=SCRIPTS_ONLY),
    Row("message", "message   small JSON", ("shell", "small"), "small", 1.10),
    Row("message", "message   1 MiB bytes", ("shell", "large"), "large", 1.20),
    Row("message", "message   small, scripts", ("bare", "small-bridge-scripts"), "small", note=SCRIPTS_ONLY),
    Row("message", "with-reply small JSON", None, "small-with-reply", note=REPLY_API),
    Row("message", "with-reply 1 MiB bytes", None, "large-with-reply", note=REPLY_API),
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


class Turns:
    """Hands each program's page its next burst: the page asks with GET /turn
    and its request waits here until the driver gives it one."""

    def __init__(self):
        self._lock = threading.Condition()
        self._next = {}

    def give(self, program, turn):
        with self._lock:
            self._next[program] = turn
            self._lock.notify_all()

    def respond(self, query):
        program = query.get("program", [""])[0]
        with self._lock:
            # A driver that has gone leaves the page stopped, not waiting forever.
            if not self._lock.wait_for(lambda: program in self._next, timeout=900):
                return "application/json", json.dumps({"next": "stop"})
            return "application/json", json.dumps(self._next.pop(program))


class Program:
    """One of the two programs, running its page for the whole round."""

    def __init__(self, name, command, env, server, turns):
        self.name = name
        self.server = server
        self.turns = turns
        self.stderr = tempfile.TemporaryFile()
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=self.stderr,
                                        start_new_session=True)

    def tail(self):
        self.stderr.seek(0)
        return self.stderr.read().decode("utf-8", "replace")[-2000:]

    def wait_for(self, kind, phase, after):
        def found():
            if self.process.poll() is not None:
                raise RuntimeError(f"{self.name} exited with {self.process.returncode}"
                                   f" (another pavo-desktop running takes over a second launch); stderr:\n{self.tail()}")
            for report in self.server.reports()[after:]:
                if report.get("program") != self.name or report.get("phase") != phase:
                    continue
                if report.get("kind") == "failed":
                    raise RuntimeError(f"{self.name}: a call failed: {report}; stderr:\n{self.tail()}")
                if report.get("kind") == kind:
                    return report
            return None
        return wait_until(found, timeout=600, interval=0.005, what=f"a '{kind}' report from {self.name}")

    def burst(self, phase, case, calls):
        """(ms per call, program CPU s, WebKit processes' CPU s) of one burst."""
        after = self.server.report_count()
        before = session_cpu(self.process.pid)
        self.turns.give(self.name, {"case": case, "calls": calls})
        report = self.wait_for("burst", phase, after)
        spent = session_cpu(self.process.pid)
        own = spent.get(self.process.pid, 0.0) - before.get(self.process.pid, 0.0)
        others = sum(seconds - before.get(pid, 0.0) for pid, seconds in spent.items() if pid != self.process.pid)
        return report["ms"] / calls, own, others

    def stop(self):
        end_process(self.process, timeout=15, group=True)
        self.stderr.close()


class Tally:
    """What the bursts of one row measured, by role: the subject, and the
    baseline it is paired with."""

    ROLES = ("subject", "baseline")

    def __init__(self):
        self.per_call = {role: [] for role in self.ROLES}
        self.pair_ratios = []
        # Per round, per role: [program CPU s, WebKit CPU s, calls].
        self.cpu = []

    def new_round(self):
        self.cpu.append({role: [0.0, 0.0, 0] for role in self.ROLES})

    def add(self, role, calls, measured):
        per_call, own, others = measured
        self.per_call[role].append(per_call)
        spent = self.cpu[-1][role]
        spent[0] += own
        spent[1] += others
        spent[2] += calls

    def cpu_per_call(self, role):
        """Per round, (program, WebKit processes) CPU microseconds per call."""
        return [(r[role][0] / r[role][2] * 1e6, r[role][1] / r[role][2] * 1e6) for r in self.cpu if r[role][2]]


def measure_phase(programs, phase, pairs, tallies):
    for row in ROWS:
        if row.phase != phase:
            continue
        sides = {"baseline": ("bare", row.baseline)}
        if row.subject:
            sides = {"subject": row.subject, **sides}
        size = "small" if row.baseline.startswith("small") else "large"
        tally = tallies[row.label]
        tally.new_round()
        warm = {role: programs[name].burst(phase, case, WARMUP_CALLS[size])[0] for role, (name, case) in sides.items()}
        calls = max(1, round(BURST_MS / max(warm["baseline"], 0.001)))
        roles = list(sides)
        for pair in range(pairs):
            measured = {}
            for role in roles if pair % 2 == 0 else reversed(roles):
                name, case = sides[role]
                measured[role] = programs[name].burst(phase, case, calls)
                tally.add(role, calls, measured[role])
            if row.subject:
                tally.pair_ratios.append(measured["subject"][0] / measured["baseline"][0])


def one_round(index, commands, envs, server, turns, pairs, tallies):
    order = ("shell", "bare") if index % 2 == 0 else ("bare", "shell")
    after = server.report_count()
    programs = {}
    try:
        for name in order:
            programs[name] = Program(name, commands[name], envs[name], server, turns)
        for phase in ("protocol", "message"):
            for program in programs.values():
                ready = program.wait_for("ready", phase, after)
                if not all(ready["verified"].values()):
                    raise RuntimeError(f"{program.name}: a {phase} case did not answer what was sent: {ready}")
                if ready["bridgePath"] != phase:
                    raise RuntimeError(f"{program.name}: the bridge took the {ready['bridgePath']} path"
                                       f" on the {phase} page")
            measure_phase(programs, phase, pairs, tallies)
            for name in programs:
                turns.give(name, {"next": "message" if phase == "protocol" else "stop"})
    finally:
        for program in programs.values():
            program.stop()


def main():
    shell, bare = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    pairs = int(sys.argv[4]) if len(sys.argv) > 4 else 30
    session = Session().start()
    server = PageServer().start()
    turns = Turns()
    page = PAGE % json.dumps(SETTINGS)
    server.add_page("/", page)
    server.add_page("/message", page)
    server.add_responder("/turn", turns.respond)
    with open(PAGE_SCRIPT, encoding="utf-8") as handle:
        server.add_page("/bridge_round_trip.js", handle.read(), content_type="text/javascript; charset=utf-8")
    try:
        envs = {}
        for name in ("shell", "bare"):
            root = tempfile.mkdtemp(prefix=f"pavo-bench-{name}-", dir=session.root)
            envs[name] = dict(session.env, HOME=root, XDG_CONFIG_HOME=f"{root}/config",
                              XDG_DATA_HOME=f"{root}/data", XDG_CACHE_HOME=f"{root}/cache")
        # The shell opens the development build's address; the page tells the
        # programs apart by the query.
        commands = {"shell": [shell], "bare": [bare, "http://localhost:3000/?program=bare", BRIDGE_SCRIPTS]}
        tallies = {row.label: Tally() for row in ROWS}
        for index in range(rounds):
            one_round(index, commands, envs, server, turns, pairs, tallies)
            ratios = ", ".join(
                f"{' '.join(row.label.split())} {statistics.median(tallies[row.label].pair_ratios[-pairs:]):.2f}"
                for row in ROWS if row.subject)
            print(f"round {index + 1}/{rounds}, over raw: {ratios}", file=sys.stderr, flush=True)
        print_table(tallies, rounds, pairs)
        print_cpu_table(tallies, rounds)
    finally:
        server.stop()
        session.stop()


def verdict(ratio, row):
    if row.goal is None:
        return f"({row.note})"
    return f"<= {row.goal:.2f} ({'within' if ratio <= row.goal else 'over'})"


def print_table(tallies, rounds, pairs):
    print(f"time per call in ms, {rounds} rounds of {pairs} pairs of bursts (a burst about {BURST_MS} ms):"
          " the median burst of bare_bridge's raw case and of what is paired with it (the shell, or the"
          " bridge's page scripts in bare_bridge), and the median ratio of a pair (middle half of the pairs)")
    print(f"{'path / payload':24} {'raw':>9} {'paired':>9} {'ratio':>11} {'middle half':>13}  goal")
    for row in ROWS:
        tally = tallies[row.label]
        raw = statistics.median(tally.per_call["baseline"])
        if not row.subject:
            print(f"{row.label:24} {raw:9.3f} {'-':>9} {'-':>11} {'-':>13}  ({row.note})")
            continue
        paired = statistics.median(tally.per_call["subject"])
        ratio = statistics.median(tally.pair_ratios)
        low, _, high = statistics.quantiles(tally.pair_ratios, n=4) if len(tally.pair_ratios) > 1 else [ratio] * 3
        spread = f"{low:.2f}-{high:.2f}"
        print(f"{row.label:24} {raw:9.3f} {paired:9.3f} {ratio:11.2f} {spread:>13}  {verdict(ratio, row)}")


def print_cpu_table(tallies, rounds):
    print(f"CPU time per call in microseconds, median over {rounds} rounds of each round's sum over its bursts:"
          " the program's own process + WebKit's processes")
    print(f"{'path / payload':24} {'raw':>17} {'paired':>17} {'ratio':>11}  goal")
    for row in ROWS:
        tally = tallies[row.label]

        def parts(role):
            per_round = tally.cpu_per_call(role)
            own = statistics.median(own for own, _ in per_round)
            others = statistics.median(others for _, others in per_round)
            return f"{own:7.0f} + {others:7.0f}"
        if not row.subject:
            print(f"{row.label:24} {parts('baseline'):>17} {'-':>17} {'-':>11}  ({row.note})")
            continue
        ratio = statistics.median(sum(s) / sum(b) for s, b in zip(tally.cpu_per_call("subject"),
                                                                  tally.cpu_per_call("baseline")))
        print(f"{row.label:24} {parts('baseline'):>17} {parts('subject'):>17} {ratio:11.2f}  {verdict(ratio, row)}")


if __name__ == "__main__":
    main()
