#!/usr/bin/env python3
"""Where the anonymous memory of pavo-desktop and of the bare WebKitGTK program
goes, process kind by process kind, and which files only one of them maps.

    python3 bench/shell/memory_breakdown.py build/dev/src/shell/pavo-desktop \
        build/dev/bench/shell/bare_webkit [rounds]

Same set-up as run_startup_bench.py (one Xvfb, one private D-Bus session, the
page on localhost:3000, a warm-up run each; run it inside /work/isolated.sh).
Each program is measured `rounds` times (default 5), interleaved, 1.5 s after
the page's load event; every figure printed is a median.

Anonymous memory (Pss_Anon, KiB) is split by what the mapping looks like:
- heap: the main malloc arena ([heap]);
- arenas: the malloc arenas glibc gives other threads (64 MiB-aligned);
- stacks: thread stacks (a mapping right above a small guard), with the
  number of threads next to it;
- jit: executable anonymous memory;
- libraries: pages of file mappings that became private copies (relocated
  data of shared libraries, mostly);
- other: any other anonymous mapping (JavaScriptCore's and the GPU's among
  them in the web process; in the web process the rule for arenas also takes
  some of JavaScriptCore's aligned reservations).
A benchmark, not a test: it prints and asserts nothing."""

import collections
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from harness import wait_until  # noqa: E402
from harness.processes import end_process  # noqa: E402
from process_memory import KINDS, is_file_mapping, kind_of, mappings, process_tree  # noqa: E402
from run_startup_bench import interleaved_runs  # noqa: E402

CAUSES = ("heap", "arenas", "stacks", "jit", "libraries", "other")
ARENA_ALIGNMENT = 64 * 1024  # KiB: glibc's HEAP_MAX_SIZE on 64-bit
MAX_GUARD = 64  # KiB


def is_anonymous(mapping):
    return mapping["path"] == "" or mapping["path"].startswith("[anon:")


def is_arena(mapping, following):
    """A glibc arena is a 64 MiB-aligned reservation whose start is usable and
    whose rest is still inaccessible."""
    if mapping["start"] // 1024 % ARENA_ALIGNMENT != 0:
        return False
    return (following is not None and is_anonymous(following) and following["perms"].startswith("---")
            and following["start"] == mapping["end"] and mapping["Size"] + following["Size"] == ARENA_ALIGNMENT)


def anonymous_causes(maps):
    causes = dict.fromkeys(CAUSES, 0)
    previous = None
    for index, mapping in enumerate(maps):
        following = maps[index + 1] if index + 1 < len(maps) else None
        anonymous = mapping["Anonymous"]
        if mapping["path"] == "[heap]":
            causes["heap"] += anonymous
        elif is_anonymous(mapping):
            if "x" in mapping["perms"]:
                causes["jit"] += anonymous
            elif is_arena(mapping, following):
                causes["arenas"] += anonymous
            elif (previous and previous["perms"].startswith("---") and is_anonymous(previous)
                  and previous["end"] == mapping["start"] and previous["Size"] <= MAX_GUARD):
                causes["stacks"] += anonymous
            else:
                causes["other"] += anonymous
        elif is_file_mapping(mapping["path"]):
            causes["libraries"] += anonymous
        previous = mapping
    return causes


def snapshot(root):
    """{kind: {"causes", "threads", "files"}} for the tree under `root`."""
    result = {}
    for pid in process_tree(root):
        kind = kind_of(pid, root)
        try:
            maps = mappings(pid)
            threads = len(os.listdir(f"/proc/{pid}/task"))
        except OSError:
            continue
        entry = result.setdefault(kind, {"causes": collections.Counter(), "threads": 0, "files": {}})
        entry["causes"].update(anonymous_causes(maps))
        entry["threads"] += threads
        for mapping in maps:
            if is_file_mapping(mapping["path"]):
                # Inside the sandbox /lib is /usr/lib: name files as outside.
                path = mapping["path"]
                path = "/usr" + path if path.startswith("/lib/") else path
                entry["files"][path] = entry["files"].get(path, 0) + mapping["Size"]
    return result


def one_run(command, env, server):
    before = server.report_count()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        wait_until(lambda: server.report_count() > before, timeout=120, interval=0.01, what="the page's load event")
        time.sleep(1.5)
        return snapshot(process.pid)
    finally:
        end_process(process, timeout=15, group=True)


def median_of(runs, kind, pick):
    return statistics.median(pick(run[kind]) if kind in run else 0 for run in runs)


def print_causes(results):
    print("anonymous memory by cause, KiB (medians): shell / bare / shell - bare")
    print(f"{'':22}" + "".join(f"| {cause:^22}" for cause in CAUSES) + "| threads")
    for kind in KINDS:
        if not any(kind in run for runs in results.values() for run in runs):
            continue
        cells = []
        for cause in CAUSES:
            shell, bare = (median_of(results[name], kind, lambda entry: entry["causes"][cause])
                           for name in ("shell", "bare"))
            cells.append(f"| {shell:6.0f} {bare:6.0f} {shell - bare:+7.0f} ")
        threads = "/".join(f"{median_of(results[name], kind, lambda entry: entry['threads']):g}"
                           for name in ("shell", "bare"))
        print(f"{kind:22}" + "".join(cells) + f"| {threads}")


def print_own_files(results, executables):
    """Files mapped in every run of one program and in no run of the other,
    leaving out the programs' own executables."""
    for kind in KINDS:
        always = {}
        for name in ("shell", "bare"):
            runs = [set(run[kind]["files"]) if kind in run else set() for run in results[name]]
            always[name] = set.intersection(*runs) if runs else set()
            always[name + " ever"] = set.union(*runs) if runs else set()
        for name, other in (("shell", "bare"), ("bare", "shell")):
            own = sorted(always[name] - always[other + " ever"])
            # Each program's shader cache lies in its own cache folder.
            own = [path for path in own if path not in executables and "/mesa_shader_cache/" not in path]
            for path in own:
                size = statistics.median(run[kind]["files"].get(path, 0) for run in results[name])
                print(f"only the {name}'s {kind} maps {path} ({size:.0f} KiB)")


def main():
    shell, bare = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    results = interleaved_runs(one_run, shell, bare, rounds)
    print_causes(results)
    print()
    print_own_files(results, {os.path.realpath(shell), os.path.realpath(bare)})


if __name__ == "__main__":
    main()
