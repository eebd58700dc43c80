"""Memory of a process tree, per process kind, read from /proc.

For each process: proportional anonymous memory (Pss_Anon) and the whole
proportional set (Pss) from smaps_rollup, and the size of its mappings of
regular files (libraries, data files, fonts...) with how much of them is
resident, from smaps. Shared memory (memfd, /dev/shm, SysV) and devices are
not files in this sense: WebKit's shared buffers would otherwise count in both
the UI and the web process.

The resident size of the file mappings does not depend on what else runs on
the machine; their share of Pss does, since a page mapped by N processes
anywhere counts 1/N in each: other programs using the same WebKit libraries
lower it."""

import os

UI = "UI process"
WEB = "WebKitWebProcess"
NETWORK = "WebKitNetworkProcess"
BWRAP = "bwrap"
DBUS_PROXY = "xdg-dbus-proxy"
OTHER = "other"
KINDS = (UI, WEB, NETWORK, BWRAP, DBUS_PROXY, OTHER)
TOTAL = "total"
FIELDS = ("Pss_Anon", "Pss", "Files", "Files_Rss")

# /proc/<pid>/comm keeps 15 bytes of the name.
_KIND_OF_COMM = (("WebKitWebProces", WEB), ("WebKitNetworkPr", NETWORK), ("bwrap", BWRAP),
                 ("xdg-dbus-proxy", DBUS_PROXY))
_NOT_FILES = ("/memfd:", "/dev/", "/SYSV", "/drm mm object", "/i915", "/[aio]")


def process_tree(root):
    """The root and every descendant, following the children of each thread."""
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


def kind_of(pid, root):
    if pid == root:
        return UI
    try:
        with open(f"/proc/{pid}/comm") as handle:
            comm = handle.read().strip()
    except OSError:
        return OTHER
    for prefix, kind in _KIND_OF_COMM:
        if comm.startswith(prefix):
            return kind
    return OTHER


def _rollup(pid):
    values = {}
    with open(f"/proc/{pid}/smaps_rollup") as handle:
        for line in handle:
            name, _, rest = line.partition(":")
            if name in ("Pss", "Pss_Anon"):
                values[name] = int(rest.split()[0])
    return values


def is_file_mapping(path):
    return path.startswith("/") and not path.startswith(_NOT_FILES)


def mappings(pid):
    """Each mapping of a process, from /proc/<pid>/smaps: its path (or pseudo
    name, or "" for anonymous memory), permissions, start and end addresses,
    and its Size, Rss, Pss and Anonymous in KiB."""
    result, current = [], None
    with open(f"/proc/{pid}/smaps") as handle:
        for line in handle:
            fields = line.split()
            if not fields:
                continue
            if not fields[0].endswith(":"):
                # A header: "start-end perms offset dev inode [path]".
                if current:
                    result.append(current)
                path = line.split(None, 5)[5].strip() if len(fields) > 5 else ""
                start, end = (int(address, 16) for address in fields[0].split("-"))
                current = {"path": path, "perms": fields[1], "start": start, "end": end, "Size": 0, "Rss": 0,
                           "Pss": 0, "Anonymous": 0}
            elif current is not None and fields[0][:-1] in current:
                current[fields[0][:-1]] = int(fields[1])
    if current:
        result.append(current)
    return result


def file_mapping_kib(pid):
    """(mapped size, resident size) of the process's regular-file mappings."""
    files = [mapping for mapping in mappings(pid) if is_file_mapping(mapping["path"])]
    return sum(mapping["Size"] for mapping in files), sum(mapping["Rss"] for mapping in files)


def measure_tree(root):
    """{kind: {"Pss_Anon", "Pss", "Files", "Files_Rss", "count"}} in KiB for the
    tree under `root`, with a TOTAL row; processes that end while being read
    are left out."""
    rows = {kind: dict.fromkeys(FIELDS + ("count",), 0) for kind in KINDS + (TOTAL,)}
    for pid in process_tree(root):
        kind = kind_of(pid, root)
        try:
            rollup = _rollup(pid)
            files, files_resident = file_mapping_kib(pid)
        except (OSError, ValueError):
            continue
        for row in (rows[kind], rows[TOTAL]):
            row["Pss_Anon"] += rollup.get("Pss_Anon", 0)
            row["Pss"] += rollup.get("Pss", 0)
            row["Files"] += files
            row["Files_Rss"] += files_resident
            row["count"] += 1
    return rows
