"""reopen, reopen-creep and reopen-cast: what the demo keeps on its home page
after players were opened and closed, as a new user does it: a card tapped,
a few seconds of playback, "返回", over four different videos, again and
again; and a video cast to a TV and stopped, again and again. Absolute rows:
private memory (/proc/PID/smaps_rollup, clean and dirty) on the home page
after the cycles less its value before the first video; the creep row is its
growth between two later moments, which a leak keeps raising and a cache
that has filled up does not. One run each: a run is a few hundred cycles.

The service runs in a process of its own (as in the playback rows); the TVs
are the demo's own, in the app's process."""
import re
import subprocess
import sys
import time

import benchlib

WIDTH, HEIGHT = 1280, 800
CARDS = ("汪汪队立大功 救援三部曲", "海底小纵队 第1集 巨型海藻", "小熊过河 第1集", "小熊过河 第2集")
PLAY = 4             # seconds of playback a cycle
CYCLES = 200
EARLY = 20           # the creep is counted from here to CYCLES
CAST_CYCLES = 50
CAST_PLAY = 4        # seconds the TV plays a cycle
TV = "客厅电视"
SETTLE = 3           # seconds on the home page before a reading: the page's teardown, the vitals' collection
VITALS = re.compile(r"^vitals: (.*)$")


def memory_mib(pid):
    """Resident, private and anonymous memory of a process, MiB, from its
    smaps_rollup. Pages of a file that no other process maps count as
    private: the readings compare one process with itself, on an otherwise
    quiet machine."""
    fields = {}
    for line in open(f"/proc/{pid}/smaps_rollup"):
        parts = line.split()
        if len(parts) == 3 and parts[2] == "kB":
            fields[parts[0].rstrip(":")] = int(parts[1])
    private = fields["Private_Clean"] + fields["Private_Dirty"] + fields.get("Private_Hugetlb", 0)
    return fields["Rss"] / 1024, private / 1024, fields["Anonymous"] / 1024


class Demo:
    """The demo on the service, printing its vitals, signed in, on its home grid."""

    def __init__(self, ctx, service, atspi, name):
        self.atspi = atspi
        self.log_path = ctx.work / f"reopen-{name}.log"
        with open(self.log_path, "w") as log:
            self.process = subprocess.Popen(benchlib.demo(ctx, "--service", service.url, "--vitals", "1"),
                                            env=benchlib.window_env(ctx),
                                            stdout=log, stderr=subprocess.STDOUT)
        self.app = atspi.app(timeout=60)
        atspi.sign_in_past_the_guide(self.app)
        for card in CARDS:
            atspi.find(self.app, card, atspi.pyatspi.ROLE_PUSH_BUTTON, timeout=60)

    @property
    def pid(self):
        return self.process.pid

    def button(self, name, **options):
        return self.atspi.find(self.app, name, self.atspi.pyatspi.ROLE_PUSH_BUTTON, **options)

    def tap(self, node):
        """Presses; on a busy machine the bus may give up waiting for the
        app's reply though the press landed: the next find tells."""
        from gi.repository import GLib
        try:
            self.atspi.press(node)
        except GLib.GError:
            pass

    def open(self, card):
        self.tap(self.button(card))
        self.atspi.find(self.app, "视频画面")
        self.atspi.wait_until(lambda: self.atspi.seek_position(self.app) > 0.5, f"{card} did not play",
                              timeout=30)

    def back(self, attempts=3):
        """Leaves the player; on a busy machine a press can be lost, so it
        presses again while the player still shows."""
        for attempt in range(attempts):
            self.tap(self.button("返回"))
            try:
                self.atspi.wait_gone(self.app, "视频画面")
                break
            except self.atspi.JourneyFailed:
                if attempt == attempts - 1:
                    raise
        self.atspi.find(self.app, "主页", self.atspi.pyatspi.ROLE_PAGE_TAB)

    def cast_and_stop(self):
        self.tap(self.button("投屏", must_show=False))
        self.tap(self.button(TV, timeout=15))
        self.atspi.find(self.app, "投屏遥控", timeout=30)
        self.atspi.wait_gone(self.app, "选择投屏设备")
        time.sleep(CAST_PLAY)
        self.tap(self.button("停止投屏"))
        self.atspi.find(self.app, "视频画面", timeout=30)
        self.atspi.wait_gone(self.app, "投屏遥控")

    def vitals(self):
        """The last line of vitals, as a dict of numbers."""
        lines = [match.group(1) for match in map(VITALS.match, open(self.log_path, errors="replace")) if match]
        return dict((key, int(value)) for key, value in (pair.split("=") for pair in lines[-1].split()))

    def reading(self, cycles):
        """(cycles, resident MiB, private MiB, anonymous MiB, vitals) on the
        home page, once settled."""
        time.sleep(SETTLE)
        return (cycles, *memory_mib(self.pid), self.vitals())

    def close(self):
        benchlib.stop(self.process)


def open_close(demo, checkpoints):
    """Cycles over the cards, reading at cycle 0 and at each checkpoint."""
    readings = [demo.reading(0)]
    for cycle in range(1, max(checkpoints) + 1):
        card = CARDS[(cycle - 1) % len(CARDS)]
        demo.open(card)
        time.sleep(PLAY)
        demo.back()
        if cycle in checkpoints:
            readings.append(demo.reading(cycle))
            print(f"reopen: {describe(readings[-1])}", file=sys.stderr, flush=True)
    return readings


def cast_stop(demo, cycles):
    """One player open, the cycles cast to the TV and back, then home."""
    readings = [demo.reading(0)]
    demo.open(CARDS[0])
    for _ in range(cycles):
        demo.cast_and_stop()
    demo.back()
    readings.append(demo.reading(cycles))
    print(f"reopen-cast: {describe(readings[-1])}", file=sys.stderr, flush=True)
    return readings


def describe(reading):
    cycles, resident, private, anonymous, vitals = reading
    return (f"cycle {cycles}: resident {resident:.0f} MiB, private {private:.0f} MiB (anonymous {anonymous:.0f}), "
            f"objects {vitals['objects']}, threads {vitals['threads']}, files {vitals['fds']}")


def session(ctx, run, name):
    """Display, service and a signed-in demo for run(demo)."""
    sys.path.insert(0, str(ctx.root / "tests" / "e2e"))
    with benchlib.Display(f"{WIDTH}x{HEIGHT}", accessibility=True):
        import atspi_driver as atspi  # after the display's session bus is up
        atspi.pyatspi = __import__("pyatspi")
        with benchlib.SimulatedService(ctx) as service:
            demo = Demo(ctx, service, atspi, name)
            try:
                return run(demo)
            finally:
                demo.close()


def measure(ctx):
    videos = session(ctx, lambda demo: open_close(demo, {EARLY, CYCLES}), "videos")
    casts = session(ctx, lambda demo: cast_stop(demo, CAST_CYCLES), "casts")
    start, early, end = videos[0], videos[1], videos[-1]
    cast_start, cast_end = casts
    trail = "; ".join(describe(reading) for reading in videos)
    return [
        benchlib.Row("reopen", f"private memory on the home page after {CYCLES} open/close cycles of "
                     f"{len(CARDS)} videos ({PLAY} s of playback each), less before the first video",
                     "MiB", [end[2] - start[2]], target=40, absolute=True, note=trail),
        benchlib.Row("reopen-creep", f"private memory on the home page, cycle {EARLY} to cycle {CYCLES}",
                     "MiB", [end[2] - early[2]], target=10, absolute=True),
        benchlib.Row("reopen-cast", f"private memory on the home page after a player cast to a TV and stopped "
                     f"{CAST_CYCLES} times ({CAST_PLAY} s on the TV each), less before the player",
                     "MiB", [cast_end[2] - cast_start[2]], target=20, absolute=True,
                     note="; ".join(describe(reading) for reading in casts)),
    ]
