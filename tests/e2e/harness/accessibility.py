import json
import os
import subprocess

from .helper_process import SYSTEM_PYTHON
from .wait import WaitTimeout, wait_until

_TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessible_tree.py")


def enable(env):
    """Lets programs started with `env` speak to the session's accessibility
    bus (started on demand by the session bus), which the session keeps
    closed otherwise."""
    env.pop("NO_AT_BRIDGE", None)
    env.pop("GTK_A11Y", None)


def objects(env, pid):
    """The menus, menu items, dialogs, buttons and labels of the program
    `pid`, as dicts (role, name, showing)."""
    result = subprocess.run([SYSTEM_PYTHON, _TREE, str(pid)], env=env, capture_output=True, text=True, timeout=60)
    try:
        return json.loads(result.stdout or "[]")
    except json.JSONDecodeError:
        return []


def showing(env, pid, role=None):
    """The names of the showing objects (of one role when given)."""
    return [o["name"] for o in objects(env, pid) if o["showing"] and (role is None or o["role"] == role)]


def wait_for_showing(env, pid, predicate, what, role=None, timeout=60):
    """Waits until the names of the showing objects satisfy `predicate`; returns
    them. A timeout says what was showing last."""
    last = []

    def check():
        last[:] = showing(env, pid, role)
        return predicate(last) and list(last)

    try:
        return wait_until(check, timeout=timeout, what=what)
    except WaitTimeout as error:
        raise WaitTimeout(f"{error}; showing last: {last}") from None


def press(env, pid, name):
    """Activates the showing button or menu item called `name`; False when there is none."""
    result = subprocess.run([SYSTEM_PYTHON, _TREE, str(pid), "--press", name], env=env, capture_output=True,
                            text=True, timeout=60)
    return result.stdout.strip() == "pressed"
