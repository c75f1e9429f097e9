"""grid: frame time while the wheel scrolls a grid of 2,000 cards with
covers, against a bare GridView of 2,000 plain rectangles under the same
wheel; shell-rss: resident memory of the main shell showing those cards,
against the bare window of the startup row.

The simulated service offers 2,000 cards (--cards) from a process of its
own, so that neither its memory nor the covers it draws count for the app,
whose covers come from the network as the product's do. Both windows are
1100 × 720 and centred; the pointer rests at the screen's centre, over both
grids, and the wheel turns the same notches at the same pace on both. A
frame's time is the mean interval between the frames the scene graph logs
while the wheel turns. The demo's resident memory is read once the covers
shown after the scroll have loaded and the window stands still."""
import sys
import time
from pathlib import Path

import benchlib

CARDS = 2000
FIRST_CARD = "动画大全1 第1集"
NOTCHES, NOTCH_MS = 100, 40  # 4 s of wheel
STEPS = Path(__file__).resolve().parent.parent / "steps.py"


def measure(ctx):
    frame_ms, bare_frame_ms, rss_mb, bare_rss_mb = [], [], [], []
    with benchlib.Display(accessibility=True), benchlib.SimulatedService(ctx, "--cards", str(CARDS)) as service:
        benchlib.run_quietly(["xdotool", "mousemove", "640", "400"])
        for run in range(ctx.runs):
            frame, rss = _demo(ctx, service, run)
            frame_ms.append(frame)
            rss_mb.append(rss)
            bare_frame_ms.append(_bare_grid(ctx, run))
            bare_rss_mb.append(_bare_window(ctx, run))
    return [benchlib.Row("grid", f"mean frame interval, wheel over {CARDS} cards", "ms", frame_ms, bare_frame_ms,
                         target=1.5),
            benchlib.Row("shell-rss", f"resident memory, main shell with {CARDS} cards, after the scroll", "MB",
                         rss_mb, bare_rss_mb, target=1.6)]


def _demo(ctx, service, run):
    command = benchlib.demo(ctx, "--service", service.url)
    log = ctx.work / f"grid-demo-{run}.log"
    with benchlib.FramedProcess(command, benchlib.window_env(ctx), log_path=log) as demo:
        benchlib.run_quietly([sys.executable, str(STEPS), "home", FIRST_CARD])
        _still(demo)
        frame = _scroll(demo)
        _still(demo)
        return frame, benchlib.memory_kb(demo.pid, "VmRSS") / 1024


def _bare_grid(ctx, run):
    command = benchlib.bench_program(ctx, "quillo-bench-bare", "BareGrid")
    log = ctx.work / f"grid-bare-{run}.log"
    with benchlib.FramedProcess(command, benchlib.window_env(ctx), log_path=log) as bare:
        _still(bare)
        return _scroll(bare)


def _bare_window(ctx, run):
    command = benchlib.bench_program(ctx, "quillo-bench-bare", "BareText")
    log = ctx.work / f"grid-bare-text-{run}.log"
    with benchlib.FramedProcess(command, benchlib.window_env(ctx), log_path=log) as bare:
        _still(bare)
        return benchlib.memory_kb(bare.pid, "VmRSS") / 1024


def _scroll(program):
    """Turns the wheel down; the mean frame interval in ms from the second
    notch on (the first starts the motion)."""
    start = time.monotonic()
    benchlib.run_quietly(["xdotool", "click", "--repeat", str(NOTCHES), "--delay", str(NOTCH_MS), "5"])
    frames = program.frames_between(start + 2 * NOTCH_MS / 1000, time.monotonic())
    if len(frames) < 2:
        raise RuntimeError("the window did not move under the wheel")
    return 1000 * (frames[-1] - frames[0]) / (len(frames) - 1)


def _still(program):
    if not program.wait_still(2, 60):
        raise RuntimeError("the window did not stand still")

