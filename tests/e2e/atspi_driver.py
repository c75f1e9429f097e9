"""Finds and presses things in the running Quillo window through AT-SPI."""
import subprocess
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


def find(root, name, role=None, timeout=20, must_show=True):
    """The first node with this name (and role), waiting for it to appear."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        for node in _walk(root):
            try:
                if node.name == name and (role is None or node.getRole() == role) \
                        and (not must_show or showing(node)):
                    return node
            except Exception:
                continue
        time.sleep(0.25)
    raise JourneyFailed(f"{name!r} did not appear within {timeout} s")


def press(node):
    node.queryAction().doAction(0)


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
