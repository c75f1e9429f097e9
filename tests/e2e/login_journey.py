"""A parent opens Quillo, skips the intro, sees a QR code, and the simulated
phone confirms the login: the main shell with its tab bar follows."""
import time

import pyatspi

from atspi_driver import JourneyFailed, extents, find, press, region_stats, run, screenshot


def journey(quillo, out):
    press(find(quillo, "跳过", pyatspi.ROLE_PUSH_BUTTON))
    code = find(quillo, "登录二维码", pyatspi.ROLE_IMAGE)
    find(quillo, "请用哔哩哔哩 App 扫码登录", pyatspi.ROLE_LABEL)
    time.sleep(0.6)  # let the page transition settle before reading extents
    shot = f"{out}/login.png"
    screenshot(shot)
    mean, spread = region_stats(shot, extents(code))
    # A QR code is a dense mix of black and white, not a blank square.
    if not (0.35 < mean < 0.9 and spread > 0.3):
        raise JourneyFailed(f"the code area does not look like a QR code (mean {mean:.2f}, sd {spread:.2f})")

    find(quillo, "主页", pyatspi.ROLE_PAGE_TAB, timeout=25)
    find(quillo, "历史", pyatspi.ROLE_PAGE_TAB)
    screenshot(f"{out}/main-shell.png")


run(journey)
