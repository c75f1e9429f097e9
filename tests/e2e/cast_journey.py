"""A parent sends the video that plays to a TV: the picker lists the demo's
TVs, the remote takes the player page, the casting bar on the home tab leads
back to it, and stopping the cast brings the picture back."""
import time

import pyatspi

from atspi_driver import find, find_where, press, run, screenshot, sign_in_past_the_guide, wait_gone

VIDEO = "汪汪队立大功 救援三部曲"
TV = "客厅电视"


def journey(quillo, out):
    sign_in_past_the_guide(quillo)

    press(find(quillo, VIDEO, pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "视频画面")
    # The control bar shows while the pointer moves; screen readers reach its buttons anyway.
    press(find(quillo, "投屏", pyatspi.ROLE_PUSH_BUTTON, must_show=False))
    find(quillo, "选择投屏设备")
    device = find(quillo, TV, pyatspi.ROLE_PUSH_BUTTON, timeout=10)
    time.sleep(0.5)  # the sheet has risen
    screenshot(f"{out}/picker.png")

    press(device)
    find(quillo, "投屏遥控", timeout=30)
    wait_gone(quillo, "选择投屏设备")
    find(quillo, "正在投屏到")
    time.sleep(5)  # the TV tells its duration at its first reading
    screenshot(f"{out}/remote.png")

    press(find(quillo, "返回", pyatspi.ROLE_PUSH_BUTTON))
    wait_gone(quillo, "投屏遥控")
    bar = find_where(quillo, lambda node: node.name.startswith("投屏中 ") and node.getRole() == pyatspi.ROLE_PUSH_BUTTON,
                     "the casting bar")
    bar_name = bar.name
    time.sleep(0.5)
    screenshot(f"{out}/casting-bar.png")

    press(bar)
    find(quillo, "投屏遥控")
    press(find(quillo, "停止投屏", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "视频画面")
    wait_gone(quillo, "投屏遥控")
    press(find(quillo, "返回", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "主页", pyatspi.ROLE_PAGE_TAB)
    wait_gone(quillo, bar_name)


run(journey)
