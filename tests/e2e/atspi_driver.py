"""Finds and presses things in the running Quillo window through AT-SPI."""
import contextlib
import os
import signal
import subprocess
import sys
import time

import pyatspi


class JourneyFailed(Exception):
    pass


def _walk(node, depth=0, shown_only=False):
    """The node and its descendants, depth first. Shown only: what lies under
    a hidden node (a page beneath the top one) is hidden too and is skipped,
    so that a search on a busy window finishes before a toast is gone."""
    if node is None or depth > 60:
        return
    if shown_only and depth > 0:
        try:
            if not showing(node):
                return
        except Exception:
            pass
    yield node
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from _walk(child, depth + 1, shown_only)


def app(name="Quillo", timeout=20, pid=None):
    """The application on the accessibility bus; with pid, the wait ends as
    soon as that process has."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if pid is not None and not process_running(pid):
            raise JourneyFailed(f"{name} (pid {pid}) ended before its window showed")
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
        for node in _walk(root, shown_only=must_show):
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


def scroll_down(node, clicks=10):
    """Turns the mouse wheel over the node, to bring what lies below into view."""
    x, y, w, h = extents(node)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2),
                    "click", "--repeat", str(clicks), "--delay", "50", "5"], check=True)
    time.sleep(0.5)


def _ini_value(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    return '"' + str(value).replace("\\", "\\\\").replace('"', '\\"') + '"'


def seed_preferences(values):
    """Sets preferences in the profile of the journey while the app is not running."""
    path = os.path.join(os.environ["JOURNEY_PROFILE"], "quillo.ini")
    lines = open(path, encoding="utf-8").read().splitlines() if os.path.exists(path) else []
    lines = [line for line in lines if line.split("=", 1)[0] not in values]
    if "[General]" not in lines:
        lines = ["[General]"] + lines
    general = lines.index("[General]")
    lines[general + 1:general + 1] = [f"{key}={_ini_value(value)}" for key, value in values.items()]
    with open(path, "w", encoding="utf-8") as ini:
        ini.write("\n".join(lines) + "\n")


def restart_app(pid, out, log_name, seed=None):
    """Ends the app the journey was started with, sets the seeded preferences
    and starts the demo again on the same profile. Returns the new process,
    which the journey ends with ended_after."""
    end_app(pid)
    if seed:
        seed_preferences(seed)
    return start_app_again(f"{out}/{log_name}")


def picture_failure(out):
    """The screen at a failure, once: the first place that sees the failure
    pictures it, while the app that failed still shows it."""
    path = f"{out}/failure.png"
    if not os.path.exists(path):
        screenshot(path)


@contextlib.contextmanager
def ended_after(process, out):
    """Ends a process the journey started itself once the block is left."""
    try:
        yield process
    except JourneyFailed:
        picture_failure(out)
        raise
    finally:
        process.terminate()
        process.wait(timeout=10)


def run(journey):
    """Runs journey(quillo, out) against the running app; out is where its pictures go."""
    out = sys.argv[1]
    with contextlib.suppress(FileNotFoundError):
        os.remove(f"{out}/failure.png")  # from an earlier run
    try:
        journey(app(), out)
        print("1 passed, 0 failed")
    except JourneyFailed as failure:
        picture_failure(out)
        print(f"journey failed: {failure}", file=sys.stderr)
        print("0 passed, 1 failed")
        sys.exit(1)


class Album:
    """The numbered pictures of one journey: NN-step.png in its output folder."""

    def __init__(self, out):
        self.out = out
        self.count = 0

    def __call__(self, step):
        self.count += 1
        path = f"{self.out}/{self.count:02d}-{step}.png"
        screenshot(path)
        return path


def wait_until(condition, what, timeout=20):
    """Polls condition() until it gives something true, and returns that."""
    deadline = time.time() + timeout
    while True:
        try:
            value = condition()
        except JourneyFailed:
            value = None
        if value:
            return value
        if time.time() >= deadline:
            raise JourneyFailed(f"{what} within {timeout} s")
        time.sleep(0.2)


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], check=True, capture_output=True, text=True).stdout


def click(node, clicks=1, dy=None):
    """A real pointer click at the middle of node (or dy below its top)."""
    x, y, w, h = extents(node)
    xdotool("mousemove", str(x + w // 2), str(y + (h // 2 if dy is None else dy)))
    xdotool("click", "--repeat", str(clicks), "--delay", "80", "1")


def type_text(text):
    xdotool("type", "--delay", "60", text)


def type_into(field, text, attempts=3):
    """Types text into the focused field until the field holds it. xdotool
    types a character the keyboard lacks (Chinese) by binding it to a spare
    key for a moment, and an app that reads the binding late misses it."""
    for _ in range(attempts):
        type_text(text)
        try:
            wait_until(lambda: field.queryText().getText(0, -1) == text, "the typed text", timeout=2)
            return
        except JourneyFailed:
            key("ctrl+a")
            key("BackSpace")
    raise JourneyFailed(f"{text!r} could not be typed into the field in {attempts} attempts")


def key(name):
    xdotool("key", name)


def answer_pin(quillo, title, pin):
    """Answers the PIN dialog titled title by typing pin and Return; None cancels it."""
    find(quillo, title, timeout=10)
    time.sleep(0.5)  # the dialog's field takes the focus as it opens
    if pin is None:
        press(find(quillo, "取消", pyatspi.ROLE_PUSH_BUTTON))
    else:
        type_text(pin)
        key("Return")
    wait_gone(quillo, title)


def seek_position(quillo):
    """Seconds into the episode, as the seek bar tells screen readers."""
    return find(quillo, "进度", pyatspi.ROLE_SLIDER, must_show=False).queryValue().currentValue


def playing_episode(quillo, episodes):
    """The title of the episode the player marks as playing."""
    return find_where(quillo, lambda node: node.name in episodes and selected(node), "a playing episode").name


def process_running(pid):
    """Whether pid is a live process (a zombie counts as ended)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().split(")")[-1].split()[0] not in ("Z", "X")
    except FileNotFoundError:
        return False


def end_app(pid, timeout=15):
    """Ends the app as the system does at logout, and waits until it is gone."""
    os.kill(pid, signal.SIGTERM)
    wait_until(lambda: not process_running(pid), f"the app (pid {pid}) did not end", timeout)


def start_app_again(log_path):
    """The demo once more on the journey's profile, with its options; returns its process."""
    with open(log_path, "w") as log:
        return subprocess.Popen([os.environ["JOURNEY_DEMO"], "--profile", os.environ["JOURNEY_PROFILE"],
                                 *os.environ.get("JOURNEY_DEMO_ARGS", "").split()],
                                stdout=log, stderr=subprocess.STDOUT)


def is_shown(root, name, role=None):
    """Whether a node with this name (and role) shows right now."""
    try:
        find(root, name, role, timeout=0)
        return True
    except JourneyFailed:
        return False
