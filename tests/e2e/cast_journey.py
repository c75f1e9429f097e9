"""A parent sends the video that plays to a TV: the picker lists the demo's
TVs, the remote takes the player page, the casting bar on the home tab leads
back to it, the TV moves on to the next episode by itself, the cast moves to
the other TV, and stopping the cast brings the picture back where the TV was."""
import re
import time

import pyatspi

from atspi_driver import (JourneyFailed, extents, find, find_where, press, run, screenshot, selected,
                          sign_in_past_the_guide, wait_gone)

VIDEO = "汪汪队立大功 救援三部曲"
TV = "客厅电视"
OTHER_TV = "卧室电视"
EPISODES = ("第1集 小猫爬树", "第2集 海龟搁浅", "第3集 雪山寻宝")
CLOCK = re.compile(r"^(\d+):(\d\d)$")


def tv_position(quillo):
    """Seconds into the episode on the TV: the remote's left time text (the right one is the duration)."""
    texts = [node for node in pyatspi.utils.findAllDescendants(quillo, lambda node: CLOCK.match(node.name or ""))
             if node.getState().contains(pyatspi.STATE_SHOWING)]
    if len(texts) < 2:
        raise JourneyFailed("the remote shows no position and duration")
    left = min(texts, key=lambda node: extents(node)[0])
    minutes, seconds = CLOCK.match(left.name).groups()
    return int(minutes) * 60 + int(seconds)


def local_position(quillo):
    """Seconds into the episode here, once the engine has reported a position."""
    for _ in range(100):
        value = find(quillo, "进度", pyatspi.ROLE_SLIDER, must_show=False).queryValue().currentValue
        if value > 0:
            return value
        time.sleep(0.1)
    return 0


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
    # The 15 s episode ends on the TV, and the TV moves on by itself.
    find(quillo, EPISODES[1], timeout=40)
    screenshot(f"{out}/next-episode.png")

    press(find(quillo, "换设备", pyatspi.ROLE_PUSH_BUTTON))
    press(find(quillo, f"换到「{OTHER_TV}」", pyatspi.ROLE_PUSH_BUTTON, timeout=10))
    wait_gone(quillo, f"正在投屏到「{TV}」")
    find_where(quillo, lambda node: node.name == OTHER_TV and node.getRole() != pyatspi.ROLE_PUSH_BUTTON,
               "the other TV on the remote", timeout=30)
    time.sleep(2)  # a reading from the new TV
    screenshot(f"{out}/other-tv.png")

    episode = find_where(quillo, lambda node: node.name in EPISODES, "the episode on the TV").name
    on_tv = tv_position(quillo)
    press(find(quillo, "停止投屏", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "视频画面")
    wait_gone(quillo, "投屏遥控")
    find_where(quillo, lambda node: node.name == episode and selected(node), "the TV's episode playing here")
    here = local_position(quillo)
    if here < on_tv - 1:
        raise JourneyFailed(f"the TV stood at {on_tv} s, and the player went on from {here:.1f} s")
    screenshot(f"{out}/back-here.png")
    press(find(quillo, "返回", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "主页", pyatspi.ROLE_PAGE_TAB)
    wait_gone(quillo, bar_name)


run(journey)
