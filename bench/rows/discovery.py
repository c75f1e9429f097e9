"""discovery: the device picker opening until its first TV is listed, with a
real gmediarender in a network namespace, against a minimal M-SEARCH and
description GET (bench/ssdp_search.py) from the same namespace. The two
namespaces are joined by a veth pair and nothing else, so SSDP never leaves
them; they are removed afterwards, and leftovers of crashed runs before."""
import os
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import benchlib

PREFIX = "quillo-bench-"
CONTROL_ADDRESS = "169.254.78.1"
TV_ADDRESS = "169.254.78.2"
TV_NAME = "Living Room TV"


def ip(*arguments, check=True):
    done = subprocess.run(["ip", *arguments], capture_output=True, text=True)
    if check and done.returncode != 0:
        raise RuntimeError(f"ip {' '.join(arguments)}: {done.stderr.strip()}")
    return done.stdout


def remove_namespace(name):
    for pid in ip("netns", "pids", name, check=False).split():
        if int(pid) != os.getpid():
            try:
                os.kill(int(pid), signal.SIGKILL)
            except ProcessLookupError:
                pass
    ip("netns", "delete", name, check=False)


def remove_leftovers():
    folder = Path("/run/netns")
    for entry in folder.glob(PREFIX + "*") if folder.exists() else []:
        owner = entry.name[len(PREFIX):].split("-")[0]
        if owner.isdigit() and not Path(f"/proc/{owner}").exists():
            remove_namespace(entry.name)


class PeerNetwork:
    """The control point's end and the TV's end, each a namespace of its own."""

    def __init__(self):
        pid = os.getpid()
        self.control = f"{PREFIX}{pid}-cp"
        self.tv = f"{PREFIX}{pid}-tv"
        self.control_if = f"qb{pid}c"[:15]
        self.tv_if = f"qb{pid}t"[:15]

    def __enter__(self):
        remove_leftovers()
        try:
            ip("netns", "add", self.control)
            ip("netns", "add", self.tv)
            ip("link", "add", "name", self.control_if, "netns", self.control, "type", "veth",
               "peer", "name", self.tv_if, "netns", self.tv)
            for namespace, interface, address in ((self.control, self.control_if, CONTROL_ADDRESS),
                                                  (self.tv, self.tv_if, TV_ADDRESS)):
                # Without duplicate address detection gmediarender can bind at once.
                ip("netns", "exec", namespace, "sh", "-c",
                   f"echo 0 > /proc/sys/net/ipv6/conf/{interface}/accept_dad")
                ip("-n", namespace, "address", "add", address + "/30", "dev", interface)
                ip("-n", namespace, "link", "set", "lo", "up")
                ip("-n", namespace, "link", "set", interface, "up")
                # Multicast needs a route; the link is the only way out.
                ip("-n", namespace, "route", "add", "239.255.255.250/32", "dev", interface)
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        for name in (self.tv, self.control):
            if Path(f"/run/netns/{name}").exists():
                remove_namespace(name)


def start_renderer(network, folder):
    environment = {
        "PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "LC_ALL": "C.UTF-8", "HOME": str(folder),
        "XDG_RUNTIME_DIR": str(folder), "GST_REGISTRY": str(folder / "gst-registry.bin"),
    }
    output = folder / "gmediarender.out"
    with output.open("w") as log:
        # Plain fakesinks would play in no time; "ip netns exec" execs the renderer itself.
        process = subprocess.Popen(
            ["ip", "netns", "exec", network.tv, "gmediarender", "-I", network.tv_if, "-p", "49494", "-f", TV_NAME,
             "-u", "6a1b2c3d-0000-4000-8000-00000000b001", "--gstout-videopipe", "fakesink sync=true",
             "--gstout-audiopipe", "fakesink sync=true", "--logfile", str(folder / "gmediarender.log")],
            env=environment, stdout=log, stderr=subprocess.STDOUT)
    deadline = time.monotonic() + 30
    while "Ready for rendering" not in output.read_text(errors="replace"):
        if process.poll() is not None or time.monotonic() > deadline:
            benchlib.stop(process)
            raise RuntimeError("gmediarender did not get ready:\n" + output.read_text(errors="replace"))
        time.sleep(0.05)
    return process


def measure(ctx):
    if os.geteuid() != 0:
        raise RuntimeError("network namespaces need root")
    program = ctx.build / "bench" / "picker_discovery"
    script = ctx.root / "bench" / "ssdp_search.py"
    folder = Path(tempfile.mkdtemp(dir=ctx.work, prefix="discovery-"))
    # A run stopped with SIGTERM still takes its namespaces down.
    previous = signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    try:
        return [_measure(ctx, program, script, folder)]
    finally:
        signal.signal(signal.SIGTERM, previous)


def _measure(ctx, program, script, folder):
    with PeerNetwork() as network:
        renderer = start_renderer(network, folder)
        try:
            def side(command):
                def run():
                    values = benchlib.run_harness(["ip", "netns", "exec", network.control, *command], timeout=30)
                    if values.get("device") != [TV_NAME]:
                        raise RuntimeError(f"listed {values.get('device')!r}, not {TV_NAME!r}")
                    return float(values["sample"][0])
                return run

            ours, reference = benchlib.alternate(
                ctx.runs, side([program, network.control_if]),
                side(["/usr/bin/python3", script, CONTROL_ADDRESS]))
        finally:
            benchlib.stop(renderer)
    return benchlib.Row(
        name="discovery", what="picker open → first renderer listed, gmediarender in a namespace",
        unit="ms", ours=ours, reference=reference, target=1.5,
        note="CastSheetController made and started as QML does, until it lists the TV (description read; "
             "as the picker must, it fetches the description once per answer, one after another); "
             "reference: bench/ssdp_search.py, the picker's first M-SEARCH (ssdp:all, MX 1), the first "
             "LOCATION answered, its description fetched once; both in the control point's namespace")
