"""Finds and presses things in the running Quillo window through AT-SPI."""
import subprocess
import sys
import time

import pyatspi


class JourneyFailed(Exception):
    pass


def _walk(node, depth=0):
    if node is None or depth > 60:
        return
    yield node
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from _walk(child, depth + 1)


def app(name="Quillo", timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            candidate = desktop.getChildAtIndex(i)
            if candidate is not None and candidate.name == name:
                return candidate
        time.sleep(0.2)
    raise JourneyFailed(f"no application named {name} on the accessibility bus")


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def find_where(root, matches, what, timeout=20, must_show=True):
    """The first node for which matches(node) holds, waiting for it to appear."""
    deadline = time.time() + timeout
    while True:
        for node in _walk(root):
            try:
                if matches(node) and (not must_show or showing(node)):
                    return node
            except Exception:
                continue
        if time.time() >= deadline:
            break
        time.sleep(0.25)
    raise JourneyFailed(f"{what} did not appear within {timeout} s")


def find(root, name, role=None, timeout=20, must_show=True):
    """The first node with this name (and role), waiting for it to appear."""
    return find_where(root, lambda node: node.name == name and (role is None or node.getRole() == role),
                      repr(name), timeout, must_show)


def wait_gone(root, name, timeout=20):
    """Waits until no shown node has this name."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            find(root, name, timeout=0)
        except JourneyFailed:
            return
        time.sleep(0.25)
    raise JourneyFailed(f"{name!r} was still shown after {timeout} s")


def selected(node):
    return node.getState().contains(pyatspi.STATE_SELECTED)


def press(node):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    # Focusable items list "SetFocus" before "Press".
    actions.doAction(names.index("Press") if "Press" in names else 0)


def sign_in_past_the_guide(quillo):
    """From the first start to the home tab: skip the intro, let the simulated
    phone confirm the login, and skip the setup guide it brings."""
    press(find(quillo, "跳过", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "主页", pyatspi.ROLE_PAGE_TAB, timeout=25)
    find(quillo, "使用说明")
    press(find(quillo, "跳过", pyatspi.ROLE_PUSH_BUTTON))
    wait_gone(quillo, "使用说明")


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=True)


def region_stats(path, box):
    """Mean and standard deviation of the grey levels inside box (0..1)."""
    x, y, w, h = box
    out = subprocess.run(
        ["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "-colorspace", "Gray",
         "-format", "%[fx:mean] %[fx:standard_deviation]", "info:"],
        check=True, capture_output=True, text=True).stdout.split()
    return float(out[0]), float(out[1])


def run(journey):
    """Runs journey(quillo, out) against the running app; out is where its pictures go."""
    out = sys.argv[1]
    try:
        journey(app(), out)
        print("1 passed, 0 failed")
    except JourneyFailed as failure:
        screenshot(f"{out}/failure.png")
        print(f"journey failed: {failure}", file=sys.stderr)
        print("0 passed, 1 failed")
        sys.exit(1)
