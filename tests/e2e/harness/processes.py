import os
import signal
import subprocess


def end_process(process, timeout, group=False):
    """Asks a process to end, kills it when it does not within `timeout`
    seconds, and reaps it. With `group`, whatever it left behind in its process
    group (WebKit's web and network processes) is killed too."""
    if process is None:
        return
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    if group:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass


def resident_kib(pid):
    """A process's resident memory in KiB, from /proc."""
    with open(f"/proc/{pid}/status", encoding="utf-8") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError(f"no VmRSS for {pid}")
