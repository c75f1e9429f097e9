"""idle-login, idle-home, idle-player: the cores the demo keeps busy while
nothing moves on the screen for 10 s, on the login page's QR code, on the
home grid, and in a paused player. Absolute rows: the reference is zero.

The demo is driven there through its accessibility tree (steps.py). The
login page waits for a scan that never comes: its demo uses the simulated
service of quillo-bench-login-service, which confirms nothing."""
import subprocess
import sys
import time
from pathlib import Path

import benchlib

STILL = 10       # seconds measured
SETTLE = 4       # seconds after a step before measuring: transitions, covers, the player's overlay (3 s)
TARGET = 0.005   # cores
CARD = "汪汪队立大功 救援三部曲"
STEPS = Path(__file__).resolve().parent.parent / "steps.py"


def measure(ctx):
    login, home, player = [], [], []
    with benchlib.Display(accessibility=True):
        for run in range(ctx.runs):
            login.append(_login_page(ctx, run))
            home_cores, player_cores = _home_and_player(ctx, run)
            home.append(home_cores)
            player.append(player_cores)
    rows = [("idle-login", "the login page's QR code, waiting for a scan", login),
            ("idle-home", "the home grid, loaded", home),
            ("idle-player", "a paused player", player)]
    return [benchlib.Row(name, f"CPU over {STILL} s still: {what}", "cores", samples, target=TARGET, absolute=True)
            for name, what, samples in rows]


def _login_page(ctx, run):
    service = subprocess.Popen(benchlib.bench_program(ctx, "quillo-bench-login-service"),
                               stdout=subprocess.PIPE, text=True)
    try:
        address = service.stdout.readline().strip()
        with open(ctx.work / f"idle-login-{run}.log", "w") as log:
            demo = subprocess.Popen(benchlib.demo(ctx, "--service", address), env=benchlib.window_env(ctx),
                                    stdout=log, stderr=subprocess.STDOUT)
        try:
            _step("qr")
            time.sleep(SETTLE)
            return benchlib.cpu_cores_over(demo.pid, STILL)
        finally:
            benchlib.stop(demo)
    finally:
        benchlib.stop(service)


def _home_and_player(ctx, run):
    with open(ctx.work / f"idle-demo-{run}.log", "w") as log:
        demo = subprocess.Popen(benchlib.demo(ctx), env=benchlib.window_env(ctx), stdout=log,
                                stderr=subprocess.STDOUT)
    try:
        _step("home", CARD)
        time.sleep(SETTLE)
        home = benchlib.cpu_cores_over(demo.pid, STILL)
        _step("pause", CARD)
        time.sleep(SETTLE)
        return home, benchlib.cpu_cores_over(demo.pid, STILL)
    finally:
        benchlib.stop(demo)



def _step(*arguments):
    benchlib.run_quietly([sys.executable, str(STEPS), *arguments])
