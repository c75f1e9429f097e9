"""A parent logs in (the simulated phone confirms the QR code) and sets the
kid lock's PIN. Once the app has ended, no file of its profile folder, text
or binary, and nothing it logged holds a value of the session's cookies or
the PIN."""
import os
import signal
import subprocess
import time

import pyatspi

from atspi_driver import JourneyFailed, find, press, run, sign_in_past_the_guide, wait_gone

PIN = "730519"  # six digits: unlike four, not found by chance in stored numbers
LOCK_ON = "进入儿童锁定（全屏，退出需家长密码）"


def set_pin(quillo):
    """The first turn of the lock asks for a new PIN."""
    press(find(quillo, "设置", pyatspi.ROLE_PUSH_BUTTON))
    press(find(quillo, LOCK_ON, pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "设置家长密码", timeout=10)
    time.sleep(0.5)  # the dialog's field takes the focus as it opens
    subprocess.run(["xdotool", "type", "--delay", "60", PIN], check=True)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    wait_gone(quillo, "设置家长密码")
    find(quillo, "退出儿童锁定", pyatspi.ROLE_PUSH_BUTTON)


def end_app():
    pid = int(os.environ["JOURNEY_APP_PID"])
    os.kill(pid, signal.SIGTERM)
    for _ in range(100):
        if subprocess.run(["kill", "-0", str(pid)], capture_output=True).returncode != 0:
            return
        time.sleep(0.1)
    raise JourneyFailed("the app did not end")


def stored_cookies(profile):
    """The jar the app stored, read with its own decoder; values never printed."""
    read = subprocess.run([os.environ["QUILLO_STORED_COOKIES"], profile], capture_output=True, text=True)
    if read.returncode != 0:
        raise JourneyFailed(f"the stored cookie jar could not be read: {read.stderr.strip()}")
    return dict(line.split("=", 1) for line in read.stdout.splitlines())


def journey(quillo, out):
    sign_in_past_the_guide(quillo)
    set_pin(quillo)
    end_app()

    profile = os.environ["JOURNEY_PROFILE"]
    cookies = stored_cookies(profile)
    # The session (SESSDATA), its CSRF token and the login's other cookies.
    for name in ("SESSDATA", "bili_jct", "DedeUserID__ckMd5", "sid"):
        if not cookies.get(name):
            raise JourneyFailed(f"the stored jar has no {name} after the login: {sorted(cookies)}")
    # DedeUserID is the account's public number, shown to anyone; every other value is secret.
    secrets = {f"cookie {name}": value for name, value in cookies.items() if name != "DedeUserID"}
    secrets["PIN"] = PIN

    places = [os.path.join(folder, name) for folder, _, names in os.walk(profile) for name in names]
    places.append(f"{out}/demo.log")
    found = []
    for place in places:
        with open(place, "rb") as f:
            data = f.read()
        for what, value in secrets.items():
            # As bytes of UTF-8 and of UTF-16, as a QString holds it.
            if value.encode() in data or value.encode("utf-16-le") in data:
                found.append(f"{what} in {os.path.relpath(place, profile) if place.startswith(profile) else place}")
    if found:
        raise JourneyFailed("in the clear: " + "; ".join(found))
    print(f"searched {len(places)} files for {len(secrets)} secrets: none found")


run(journey)
