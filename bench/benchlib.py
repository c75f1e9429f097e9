"""What every benchmark row shares: the row record, statistics, a virtual
display with a window manager, and CPU and memory read from /proc."""
import math
import mmap
import os
import shutil
import signal
import statistics
import struct
import subprocess
import tempfile
import threading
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


def font_pages_kb(pid):
    """Resident pages of the font files a process maps, in KiB. The kernel maps
    a run of pages around each one a glyph is read from, so this grows with
    the number of distinct glyphs a process has drawn."""
    total, counting = 0, False
    for line in Path(f"/proc/{pid}/smaps").read_text().splitlines():
        fields = line.split()
        if "-" in fields[0] and not fields[0].endswith(":"):
            counting = fields[-1].lower().endswith((".ttc", ".ttf", ".otf"))
        elif counting and fields[0] == "Rss:":
            total += int(fields[1])
    return total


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


class SimulatedService:
    """quillo-demo --serve-only in a process of its own, so that what a row
    measures of the app is not the service's memory or time. Each line the
    service logs goes to on_log(line)."""

    def __init__(self, ctx, *options, env=None, on_log=None):
        self.process = subprocess.Popen([str(ctx.build / "sim" / "quillo-demo"), "--serve-only", *options],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                        env={**os.environ, "QT_QPA_PLATFORM": "offscreen", **(env or {})})
        line = self.process.stdout.readline()
        if not line.startswith("service: "):
            raise RuntimeError(f"the simulated service did not start: {line!r}")
        self.url = line.split(" ", 1)[1].strip()
        self.on_log = on_log
        # Read to the end, so that a full pipe never holds the service.
        threading.Thread(target=self._drain, daemon=True).start()

    def _drain(self):
        for line in self.process.stderr:
            if self.on_log:
                self.on_log(line)

    def close(self):
        stop(self.process)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def percentile(samples, fraction):
    """The nearest-rank percentile: the smallest sample that at least
    `fraction` of the samples do not exceed."""
    ordered = sorted(samples)
    return ordered[max(0, math.ceil(fraction * len(ordered)) - 1)]


def p99(values, key):
    """The 99th percentile of a harness's figures printed under `key`."""
    return percentile([float(value) for value in values[key]], 0.99)


def run_harness(command, timeout=300, **kwargs):
    """Runs a bench program that prints "<key> <value>" lines; yields the
    values as texts, by key, in the order printed. A failing run raises with
    what the program printed."""
    values = {}
    for line in run_quietly(command, timeout=timeout, **kwargs).splitlines():
        key, _, value = line.partition(" ")
        if key:
            values.setdefault(key, []).append(value)
    return values


# Windows: the moments frames are rendered, the pixels on the screen, and the
# programs the window rows start.

# The scene graph's own timing log, each line stamped with CLOCK_MONOTONIC in
# seconds: the clock of time.monotonic().
FRAME_LOG = {"QT_LOGGING_RULES": "qt.scenegraph.time.renderloop=true",
             "QT_MESSAGE_PATTERN": "%{time boot} %{category}: %{message}"}


def demo(ctx, *options, profile=None):
    """The command starting the release demo on a profile of its own (fresh
    when none is given)."""
    profile = profile or tempfile.mkdtemp(prefix="profile-", dir=ctx.work)
    return [str(ctx.build / "sim" / "quillo-demo"), "--profile", str(profile), *options]


def window_env(ctx, cache=None):
    """The environment of a window program: one cache folder for the whole
    bench run (or `cache`), so that Mesa's and Qt's shader caches are warm as
    on any machine where the program ran before; Quillo's own cache (covers)
    is emptied."""
    cache = Path(cache or ctx.work / "cache")
    shutil.rmtree(cache / "Quillo", ignore_errors=True)
    return {**os.environ, "XDG_CACHE_HOME": str(cache)}


def bench_program(ctx, name, *arguments):
    return [str(ctx.build / "bench" / name), *arguments]


class FramedProcess:
    """Runs a Qt Quick program with the scene graph's timing log on and keeps
    the moment each frame was rendered (time.monotonic seconds) as it comes;
    on_frame(moment) runs on the reading thread right after. The log goes to
    log_path when given."""

    def __init__(self, command, env=None, on_frame=None, log_path=None):
        self.frames = []
        self.on_frame = on_frame
        self.log = open(log_path, "w") if log_path else None
        self.started = time.monotonic()
        self.process = subprocess.Popen(command, env={**os.environ, **(env or {}), **FRAME_LOG},
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True, errors="replace")
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    @property
    def pid(self):
        return self.process.pid

    def _read(self):
        for line in self.process.stderr:
            if self.log:
                self.log.write(line)
            # "frame rendered in" (threaded loop), "Frame rendered with 'basic' renderloop" (basic loop)
            if "rame rendered" in line:
                moment = float(line.split(None, 1)[0])
                self.frames.append(moment)
                if self.on_frame:
                    self.on_frame(moment)

    def wait_still(self, quiet, timeout):
        """Waits until a frame has been rendered and none follows for `quiet`
        seconds; False when that did not happen within `timeout`."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError(f"{self.process.args[0]} ended with {self.process.returncode}")
            if self.frames and time.monotonic() - self.frames[-1] >= quiet:
                return True
            time.sleep(0.05)
        return False

    def frames_between(self, start, end):
        return [moment for moment in self.frames if start <= moment <= end]

    def stop(self):
        stop(self.process)
        self.reader.join(5)
        if self.log:
            self.log.close()


class FramebufferDisplay(Display):
    """A Display whose screen is read straight from Xvfb's memory (its
    -fbdir file, in XWD layout), cheap enough to look at after every frame."""

    STEP = 8  # pixels between samples, across and down

    def __enter__(self):
        self.fbdir = tempfile.mkdtemp(prefix="quillo-bench-fb-")
        super().__enter__()
        with open(Path(self.fbdir) / "Xvfb_screen0", "rb") as file:
            self.memory = mmap.mmap(file.fileno(), 0, access=mmap.ACCESS_READ)
        # XWDFileHeader: 25 big-endian CARD32, then the colours (12 bytes each).
        header = struct.unpack(">25I", self.memory[:100])
        header_size, self.height, self.bytes_per_line, colours = header[0], header[5], header[12], header[19]
        self.offset = header_size + 12 * colours
        return self

    def __exit__(self, *exc):
        self.memory.close()
        super().__exit__(*exc)
        shutil.rmtree(self.fbdir, ignore_errors=True)

    def _start(self, command, env=None):
        if command[0] == "Xvfb":
            command = command + ["-fbdir", self.fbdir]
        super()._start(command, env)

    def picture(self):
        """The green level of every STEP-th pixel on every STEP-th line of
        the screen (32 bits a pixel, blue first): enough to tell one page from
        another, and taken in well under a millisecond."""
        step = 4 * self.STEP
        return b"".join(self.memory[start + 1:start + self.bytes_per_line:step]
                        for start in range(self.offset, self.offset + self.height * self.bytes_per_line,
                                           self.STEP * self.bytes_per_line))


def alike(picture, other, tolerance=0.005):
    """Whether two pictures differ in at most `tolerance` of their samples:
    a glyph drawn again a shade apart is the same picture, a page is not."""
    differing = sum(1 for a, b in zip(picture, other) if a != b)
    return differing <= tolerance * len(picture)


def first_frame_of_final_picture(display, command, env=None, quiet=1.5, timeout=60, log_path=None):
    """Seconds from starting the program to the first rendered frame whose
    picture on the screen stays until the window stands still (no frame for
    `quiet` seconds). The screen is looked at right after each frame is
    logged, so a frame still on its way to the X server is seen one frame
    late at worst."""
    seen = []  # (frame moment, picture on the screen just after it)
    with FramedProcess(command, env, lambda moment: seen.append((moment, display.picture())),
                       log_path=log_path) as program:
        if not program.wait_still(quiet, timeout):
            raise RuntimeError(f"{command[0]} did not stand still within {timeout} s")
        final, seen = display.picture(), list(seen)
        first = len(seen)
        while first > 0 and alike(seen[first - 1][1], final):
            first -= 1
        if first == len(seen):
            raise RuntimeError(f"{command[0]}: the final picture was never seen after a frame")
        return seen[first][0] - program.started


def run_quietly(command, timeout=120, **kwargs):
    """Runs a helper to its end and yields what it printed; a failing run
    raises with its output."""
    command = [str(part) for part in command]
    done = subprocess.run(command, capture_output=True, text=True, timeout=timeout, **kwargs)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} failed ({done.returncode}):\n"
                           f"{done.stdout[-2000:]}{done.stderr[-2000:]}")
    return done.stdout
