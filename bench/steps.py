"""Brings the running demo to the state a window row measures, through its
accessibility tree as a person with a screen reader would; run as its own
process, on the display and buses of the row.
usage: steps.py qr | home CARD | pause CARD"""
import subprocess
import sys
import time
from pathlib import Path

import pyatspi

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
from atspi_driver import app, extents, find, press, sign_in_past_the_guide  # noqa: E402


def qr(quillo):
    """The login page's QR code, waiting for a scan."""
    press(find(quillo, "跳过", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "登录二维码", pyatspi.ROLE_IMAGE)
    find(quillo, "请用哔哩哔哩 App 扫码登录", pyatspi.ROLE_LABEL)


def home(quillo, card):
    """The home grid, loaded: the card is shown."""
    sign_in_past_the_guide(quillo)
    find(quillo, card, pyatspi.ROLE_PUSH_BUTTON, timeout=90)


def pause(quillo, card):
    """The card's video playing, then paused."""
    press(find(quillo, card, pyatspi.ROLE_PUSH_BUTTON))
    x, y, width, height = extents(find(quillo, "视频画面"))
    slider = find(quillo, "进度", pyatspi.ROLE_SLIDER, must_show=False)
    deadline = time.time() + 20
    while slider.queryValue().currentValue <= 0.5:  # the picture moves
        if time.time() > deadline:
            raise RuntimeError("the video did not start")
        time.sleep(0.1)
    # The controls show while the pointer moves over the picture.
    subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 3)], check=True)
    press(find(quillo, "暂停", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "播放", pyatspi.ROLE_PUSH_BUTTON)


def main():
    step, *arguments = sys.argv[1:]
    {"qr": qr, "home": home, "pause": pause}[step](app(), *arguments)


if __name__ == "__main__":
    main()
