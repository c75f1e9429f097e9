"""What every benchmark row shares: the row record, statistics, a virtual
display with a window manager, and CPU and memory read from /proc."""
import math
import os
import shutil
import signal
import statistics
import subprocess
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
PAGE_KB = os.sysconf("SC_PAGE_SIZE") // 1024


@dataclass
class Row:
    """One line of the table. With a reference, the row's figure is the ratio
    of the medians; without one (absolute=True) it is our median itself."""
    name: str
    what: str            # what was measured, for the table
    unit: str            # of the samples
    ours: list
    reference: list = field(default_factory=list)
    target: float = 1.0  # ratio ceiling, or the absolute ceiling in `unit`
    absolute: bool = False
    note: str = ""

    def figure(self):
        if self.absolute:
            return statistics.median(self.ours)
        return statistics.median(self.ours) / statistics.median(self.reference)

    def met(self):
        return self.figure() <= self.target


@dataclass
class Context:
    root: Path   # the repository
    build: Path  # the release build with the demo and the bench programs
    runs: int    # samples per side of a row, at least 5
    work: Path   # scratch for logs and profiles, kept after a failure


def spread(samples, digits=3):
    """median [min–max]"""
    fmt = f"{{:.{digits}g}}"
    return f"{fmt.format(statistics.median(samples))} [{fmt.format(min(samples))}–{fmt.format(max(samples))}]"


def alternate(runs, ours, reference):
    """Runs both sides in turn, so that a drift of the machine hits both alike."""
    mine, theirs = [], []
    for _ in range(runs):
        mine.append(ours())
        theirs.append(reference())
    return mine, theirs


def _free_display():
    for n in range(90, 200):
        if not Path(f"/tmp/.X11-unix/X{n}").exists() and not Path(f"/tmp/.X{n}-lock").exists():
            return n
    raise RuntimeError("no free X display number")


class Display:
    """A private Xvfb at the given size, with openbox when asked, and a
    session bus with the accessibility bus when asked. Sets DISPLAY (and the
    bus address) in os.environ while it lives."""

    def __init__(self, size="1280x720", window_manager=True, accessibility=False):
        self.size = size
        self.window_manager = window_manager
        self.accessibility = accessibility
        self.processes = []
        self.saved = {}

    def __enter__(self):
        number = _free_display()
        self.home = tempfile.mkdtemp(prefix="quillo-bench-home-")
        self._start(["Xvfb", f":{number}", "-screen", "0", f"{self.size}x24", "-noreset", "-nolisten", "tcp"])
        self._set("DISPLAY", f":{number}")
        for _ in range(100):
            if Path(f"/tmp/.X11-unix/X{number}").exists():
                break
            time.sleep(0.05)
        if self.accessibility:
            out = subprocess.run(["dbus-launch", "--sh-syntax"], capture_output=True, text=True, check=True).stdout
            for line in out.splitlines():
                if line.startswith("DBUS_SESSION_BUS_ADDRESS="):
                    self._set("DBUS_SESSION_BUS_ADDRESS", line.split("=", 1)[1].strip("';"))
                if line.startswith("DBUS_SESSION_BUS_PID="):
                    self.bus_pid = int(line.split("=", 1)[1].strip("';"))
            self._start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
            self._set("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1")
            self._set("QT_ACCESSIBILITY", "1")
            time.sleep(0.5)
        if self.window_manager:
            self._start(["openbox", "--sm-disable"], env={**os.environ, "HOME": self.home})
            for _ in range(100):
                probe = subprocess.run(["wmctrl", "-m"], capture_output=True, text=True)
                if "Openbox" in probe.stdout:
                    break
                time.sleep(0.1)
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
        if getattr(self, "bus_pid", None):
            try:
                os.kill(self.bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for name, value in self.saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        shutil.rmtree(self.home, ignore_errors=True)

    def _set(self, name, value):
        self.saved.setdefault(name, os.environ.get(name))
        os.environ[name] = value

    def _start(self, command, env=None):
        self.processes.append(subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))


def cpu_seconds(pid):
    """User and system CPU time of a process, its threads included."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def memory_kb(pid, key):
    """VmRSS (now) or VmHWM (peak) of a process, in KiB."""
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(key + ":"):
            return int(line.split()[1])
    raise KeyError(key)


def cpu_cores_over(pid, seconds):
    """Mean cores a running process keeps busy over the next `seconds`."""
    start_cpu, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start)


def stop(process, timeout=5):
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def percentile(samples, fraction):
    """The nearest-rank percentile: the smallest sample that at least
    `fraction` of the samples do not exceed."""
    ordered = sorted(samples)
    return ordered[max(0, math.ceil(fraction * len(ordered)) - 1)]


def run_harness(command, timeout=300, **kwargs):
    """Runs a bench program that prints "<key> <value>" lines; yields the
    values as texts, by key, in the order printed. A failing run raises with
    what the program printed."""
    done = subprocess.run([str(part) for part in command], capture_output=True, text=True, timeout=timeout,
                          **kwargs)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(map(str, command))} failed ({done.returncode}):\n"
                           f"{done.stdout[-2000:]}{done.stderr[-2000:]}")
    values = {}
    for line in done.stdout.splitlines():
        key, _, value = line.partition(" ")
        if key:
            values.setdefault(key, []).append(value)
    return values
