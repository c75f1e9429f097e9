"""check-login-page.py <picture folder> <quillo pid> <installed desktop entry>

The installed Quillo's first start, read from its window: titled Quillo, with
an icon from the installed theme and the window class its desktop entry names, the login page's first frame drawn (not blank)
with the intro's first page, and, past the intro, the QR page telling that the
service cannot be reached."""
import os
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "tests", "e2e"))
from atspi_driver import JourneyFailed, app, find, press, region_stats, screenshot  # noqa: E402

FIRST_INTRO_TITLE = "给孩子的专属小剧场"
NO_SERVICE = "获取二维码失败，点击重试"


def window_property(window, name):
    return subprocess.run(["xprop", "-id", window, name], check=True, capture_output=True, text=True).stdout


def desktop_entry_value(path, key):
    with open(path, encoding="utf-8") as entry:
        for line in entry:
            if line.startswith(key + "="):
                return line.strip().split("=", 1)[1]
    raise JourneyFailed(f"{path} has no {key}")


def main(out, pid, desktop_entry):
    # A first start in a new system also builds the font cache.
    quillo = app(timeout=90, pid=pid)
    find(quillo, FIRST_INTRO_TITLE, timeout=30)

    windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quillo$"],
                             capture_output=True, text=True).stdout.split()
    if len(windows) != 1:
        raise JourneyFailed(f"expected one shown window titled Quillo, found {len(windows)}")
    window = windows[0]
    # On X11 a task bar ties a window to its desktop entry by the window's
    # class; the icon comes from the installed theme under the application's id.
    wm_class = window_property(window, "WM_CLASS")
    if f'"{desktop_entry_value(desktop_entry, "StartupWMClass")}"' not in wm_class:
        raise JourneyFailed(f"the window's class is not the one {desktop_entry} names: {wm_class}")
    icon = window_property(window, "_NET_WM_ICON")
    if "Icon (" not in icon:
        raise JourneyFailed("the window carries no icon of the installed theme: " + icon[:200])

    picture = os.path.join(out, "login-first-frame.png")
    screenshot(picture)
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                              check=True, capture_output=True, text=True).stdout
    box = dict(line.split("=") for line in geometry.split())
    _, spread = region_stats(picture, (int(box["X"]), int(box["Y"]), int(box["WIDTH"]), int(box["HEIGHT"])))
    if spread < 0.05:
        raise JourneyFailed(f"the window's first frame is blank (grey level spread {spread:.3f})")

    press(find(quillo, "跳过", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, NO_SERVICE, pyatspi.ROLE_LABEL, timeout=60)
    screenshot(os.path.join(out, "login-no-service.png"))
    print("the login page showed, and told that the service cannot be reached")


if __name__ == "__main__":
    try:
        main(sys.argv[1], int(sys.argv[2]), sys.argv[3])
    except JourneyFailed as failure:
        print(f"login page: {failure}", file=sys.stderr)
        sys.exit(1)
