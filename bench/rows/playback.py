"""first-frame, playback-cpu and playback-rss: Quillo's player against the
plain mpv program, on the same 720p stream with the same headers, served by
the simulated service in a process of its own. The memory row's note also
measures the video path alone (quillo-bench-bare-player): what the app costs
beyond it is its screens, not its player."""
import re
import statistics
import subprocess
import sys
import tempfile
import time

import benchlib
from benchlib import Row
from xscreen import Screen

WIDTH, HEIGHT = 1280, 720
CLIP = "1280x720@30:40"
SETTLE = 3      # seconds between the first frame and the measured span
SPAN = 20       # seconds of playback measured
TITLE = "小熊过河 第{}集"  # single-part cartoons of the demo, one per run


class Service(benchlib.SimulatedService):
    """The simulated service, telling every media request it serves."""

    PATTERN = re.compile(r"served (\S+) Referer: (\S*) User-Agent: (.*)$")

    def __init__(self, ctx):
        self.served = []
        super().__init__(ctx, "--clip", CLIP, env={"QT_LOGGING_RULES": "quillo.sim.media.debug=true"},
                         on_log=self._note)

    def _note(self, line):
        match = self.PATTERN.search(line)
        if match:
            self.served.append(match.groups())

    def last_streams(self):
        """The video and audio addresses last fetched, and their headers."""
        video = next(s for s in reversed(self.served) if "/video-" in s[0])
        audio = next(s for s in reversed(self.served) if "/audio-" in s[0])
        return self.url + video[0], self.url + audio[0], video[1], video[2]


class Quillo:
    """The demo app on the running service, signed in, on its home grid."""

    def __init__(self, ctx, service, atspi):
        self.atspi = atspi
        self.profile = tempfile.mkdtemp(prefix="quillo-bench-profile-")
        self.process = subprocess.Popen(
            [str(ctx.build / "sim" / "quillo-demo"), "--service", service.url, "--profile", self.profile],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.app = atspi.app()
        atspi.sign_in_past_the_guide(self.app)

    def open(self, title):
        card = self.atspi.find(self.app, title, self.atspi.pyatspi.ROLE_PUSH_BUTTON)
        started = time.monotonic()
        self.atspi.press(card)
        return started

    def back(self):
        self.atspi.press(self.atspi.find(self.app, "返回", self.atspi.pyatspi.ROLE_PUSH_BUTTON))
        self.atspi.wait_gone(self.app, "视频画面")

    def full_screen(self):
        self.atspi.press(self.atspi.find(self.app, "全屏", self.atspi.pyatspi.ROLE_PUSH_BUTTON, must_show=False))

    def close(self):
        benchlib.stop(self.process)


def mpv(video, audio, referer, agent, *options):
    return subprocess.Popen(["mpv", "--no-config", *options, f"--referrer={referer}", f"--user-agent={agent}",
                             f"--audio-files-append={audio}", video],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def until_picture(screen, since, timeout=30):
    """Seconds from `since` until the test picture is on screen."""
    deadline = since + timeout
    while time.monotonic() < deadline:
        if screen.shows_test_picture(WIDTH, HEIGHT):
            return time.monotonic() - since
        time.sleep(0.002)
    raise RuntimeError("no picture on screen")


def until_gone(screen, timeout=10):
    deadline = time.monotonic() + timeout
    while screen.shows_test_picture(WIDTH, HEIGHT):
        if time.monotonic() > deadline:
            raise RuntimeError("the picture stayed on screen")
        time.sleep(0.05)


def load(pid, screen):
    """CPU cores over SPAN seconds of playback after SETTLE, the peak resident
    memory (MiB) at its end, and how much of it is font file pages (MiB)."""
    until_picture(screen, time.monotonic())
    time.sleep(SETTLE)
    cores = benchlib.cpu_cores_over(pid, SPAN)
    return cores, benchlib.memory_kb(pid, "VmHWM") / 1024, benchlib.font_pages_kb(pid) / 1024


def measure(ctx):
    sys.path.insert(0, str(ctx.root / "tests" / "e2e"))
    first_ours, first_mpv, cpu_ours, cpu_mpv, rss_ours, rss_mpv, rss_bare = [], [], [], [], [], [], []
    fonts_ours, fonts_bare = [], []
    with benchlib.Display(f"{WIDTH}x{HEIGHT}", accessibility=True):
        import atspi_driver as atspi  # after the display's session bus is up
        atspi.pyatspi = __import__("pyatspi")
        service = Service(ctx)
        screen = Screen()
        try:
            subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
            for run in range(ctx.runs):
                # First frame: a tap on a card of the home grid, against mpv
                # started on the addresses that tap fetched.
                quillo = Quillo(ctx, service, atspi)
                try:
                    started = quillo.open(TITLE.format(run + 1))
                    first_ours.append(until_picture(screen, started))
                    video, audio, referer, agent = service.last_streams()
                    quillo.back()
                    until_gone(screen)
                finally:
                    quillo.close()
                started = time.monotonic()
                reference = mpv(video, audio, referer, agent, "--vo=gpu", "--gpu-sw=yes", "--ao=null",
                                "--keep-open=yes")
                first_mpv.append(until_picture(screen, started))
                benchlib.stop(reference)

                # Playback: a fresh app playing full screen, against mpv --fs.
                quillo = Quillo(ctx, service, atspi)
                try:
                    quillo.open(TITLE.format(run + 1))
                    until_picture(screen, time.monotonic())
                    quillo.full_screen()
                    cores, peak, fonts = load(quillo.process.pid, screen)
                    cpu_ours.append(cores)
                    rss_ours.append(peak)
                    fonts_ours.append(fonts)
                finally:
                    quillo.close()
                reference = mpv(video, audio, referer, agent, "--vo=gpu", "--gpu-sw=yes", "--fs")
                try:
                    cores, peak, _ = load(reference.pid, screen)
                    cpu_mpv.append(cores)
                    rss_mpv.append(peak)
                finally:
                    benchlib.stop(reference)
                bare = subprocess.Popen(
                    benchlib.bench_program(ctx, "quillo-bench-bare-player", video, audio, referer, agent),
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                try:
                    _, peak, fonts = load(bare.pid, screen)
                    rss_bare.append(peak)
                    fonts_bare.append(fonts)
                finally:
                    benchlib.stop(bare)
        finally:
            screen.close()
            service.close()
    return [
        Row("first-frame", "tap on a card → first video frame on screen", "s", first_ours, first_mpv, 1.10),
        Row("playback-cpu", f"CPU over {SPAN} s of 720p30 playback, full screen 1280×720", "cores", cpu_ours,
            cpu_mpv, 1.10),
        Row("playback-rss", "peak resident memory of that run", "MiB", rss_ours, rss_mpv, 1.25,
            note=f"the video path alone, Quillo's engine and video item in a bare full-screen window: "
                 f"{benchlib.spread(rss_bare)} MiB, "
                 f"{statistics.median(rss_bare) / statistics.median(rss_mpv):.2f}× the same mpv run; "
                 f"font file pages resident at the end: Quillo {benchlib.spread(fonts_ours)} MiB, "
                 f"the video path alone {benchlib.spread(fonts_bare)} MiB"),
    ]
