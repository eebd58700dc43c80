import time


class WaitTimeout(AssertionError):
    pass


# Machines running the tests are shared and slow at times: every wait is bounded
# but generous, and polls instead of sleeping a fixed time.
DEFAULT_TIMEOUT = 60.0


def wait_until(check, timeout=DEFAULT_TIMEOUT, interval=0.05, what="the condition"):
    """Calls `check` until it returns something truthy and returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise WaitTimeout(f"gave up after {timeout:.0f}s waiting for {what}")
        time.sleep(interval)
