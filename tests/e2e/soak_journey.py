"""A long run of playback and casting: QUILLO_SOAK_MINUTES (30) of rounds in
which a video plays here, goes to a TV, comes back and the player closes.
The demo prints its vitals every 2 s (--vitals 2). After the first rounds
nothing may grow: at the end of each round, idle on the home tab, the live
objects, timers, sockets, open files and threads stay within what the first
rounds reached, and so does the resident memory, give or take the
allocator's slack. The app then closes by its own button, so that the leak
checker reports at exit: no direct leak, no sanitizer error. The memory curve, a line a minute, is printed."""
import os
import re
import time

import pyatspi
from gi.repository import GLib

from atspi_driver import JourneyFailed, find, press, run, sign_in_past_the_guide, wait_gone

VIDEO = "汪汪队立大功 救援三部曲"
TV = "客厅电视"
VITALS = re.compile(r"^vitals: (.*)$")
COUNTS = ("objects", "timers", "sockets", "fds", "threads")
# What the resident memory may exceed the first rounds' peak by: the
# allocator keeps freed pages for a while and the sanitizer's quarantine holds
# freed blocks; a leak of a round's worth of buffers goes far past it.
MEMORY_SLACK = 1.10


def vitals(out):
    """Every line the demo printed so far, as dicts of numbers."""
    with open(f"{out}/demo.log", errors="replace") as log:
        return [dict((key, int(value)) for key, value in (pair.split("=") for pair in match.group(1).split()))
                for match in map(VITALS.match, log) if match]


def next_vitals(out, after):
    """The first line printed after `after` seconds of the demo's life."""
    deadline = time.time() + 10
    while time.time() < deadline:
        later = [line for line in vitals(out) if line["t"] > after]
        if later:
            return later[0]
        time.sleep(0.5)
    raise JourneyFailed("the demo stopped printing its vitals")


def tap(node):
    """Presses; on a busy machine the bus may give up waiting for the app's
    reply though the press landed: the next find tells."""
    try:
        press(node)
    except GLib.GError:
        pass


def round_trip(quillo):
    """Plays here, casts to the TV, stops the cast, plays on here, closes the player."""
    tap(find(quillo, VIDEO, pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "视频画面")
    time.sleep(8)
    tap(find(quillo, "投屏", pyatspi.ROLE_PUSH_BUTTON, must_show=False))
    tap(find(quillo, TV, pyatspi.ROLE_PUSH_BUTTON, timeout=10))
    find(quillo, "投屏遥控", timeout=30)
    wait_gone(quillo, "选择投屏设备")
    time.sleep(10)
    tap(find(quillo, "停止投屏", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "视频画面")
    wait_gone(quillo, "投屏遥控")
    time.sleep(5)
    tap(find(quillo, "返回", pyatspi.ROLE_PUSH_BUTTON))
    wait_gone(quillo, "视频画面")
    find(quillo, "主页", pyatspi.ROLE_PAGE_TAB)


def print_curve(lines):
    print("minute  rss MiB  fds  sockets  threads  objects  timers")
    minute = 0
    for line in lines:
        if line["t"] >= minute * 60:
            print(f"{minute:6d}  {line['rss_kib'] / 1024:7.1f}  {line['fds']:3d}  {line['sockets']:7d}  "
                  f"{line['threads']:7d}  {line['objects']:7d}  {line['timers']:6d}")
            minute = line["t"] // 60 + 1


def journey(quillo, out):
    minutes = float(os.environ.get("QUILLO_SOAK_MINUTES", "30"))
    sign_in_past_the_guide(quillo)
    began = time.time()
    # The first minutes fill caches, pools and the sanitizer's quarantine.
    settled = began + max(60, minutes * 60 / 3)
    first, later = [], []
    rounds = 0
    while time.time() - began < minutes * 60:
        round_trip(quillo)
        rounds += 1
        # Idle on the home tab past the TV exchanges' 15 s time-out guards:
        # what the round left behind.
        time.sleep(16)
        sample = next_vitals(out, vitals(out)[-1]["t"])
        (first if time.time() < settled or len(first) < 2 else later).append(sample)
        print(f"round {rounds}: " + " ".join(f"{key} {sample[key]}" for key in ("rss_kib",) + COUNTS), flush=True)

    press(find(quillo, "关闭", pyatspi.ROLE_PUSH_BUTTON))
    pid = int(os.environ["JOURNEY_APP_PID"])
    for _ in range(300):
        if not os.path.exists(f"/proc/{pid}") or open(f"/proc/{pid}/stat").read().split(")")[-1].split()[0] == "Z":
            break
        time.sleep(0.1)
    else:
        raise JourneyFailed("the app did not close")
    time.sleep(1)  # the leak checker's report reaches the log
    print_curve(vitals(out))

    with open(f"{out}/demo.log", errors="replace") as log:
        lines = log.readlines()
    errors = [line.rstrip() for line in lines
              if "ERROR: AddressSanitizer" in line or "runtime error:" in line or line.startswith("Direct leak")]
    if errors:
        raise JourneyFailed("the sanitizers reported:\n" + "\n".join(errors[:20]) + f"\n(see {out}/demo.log)")
    # Blocks that only other lost blocks point to: the frames of coroutines
    # still waiting as the app ends (the screen-time clock, the TV exchanges'
    # time-out guards), which point to each other through their timers.
    waiting = sum(1 for line in lines if line.startswith("Indirect leak"))
    if waiting:
        print(f"at exit: {waiting} indirect leak reports, from coroutines still waiting; no direct leak")
    if not later:
        raise JourneyFailed(f"only {rounds} rounds: too short a run to compare the later rounds with the first")
    grown = []
    for key in COUNTS:
        if max(s[key] for s in later) > max(s[key] for s in first):
            grown.append(f"{key} {[s[key] for s in first]} then {[s[key] for s in later]}")
    peak = max(s["rss_kib"] for s in first)
    if max(s["rss_kib"] for s in later) > peak * MEMORY_SLACK:
        grown.append(f"rss_kib {[s['rss_kib'] for s in first]} then {[s['rss_kib'] for s in later]}")
    if grown:
        raise JourneyFailed("grew after the first rounds: " + "; ".join(grown))
    print(f"{rounds} rounds in {(time.time() - began) / 60:.1f} min: nothing grew after the first "
          f"{len(first)}, no leak at exit")


run(journey)
