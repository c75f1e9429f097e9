"""A parent sends the video that plays to a TV: the picker lists the demo's
TVs, the remote takes the player page and follows the TV, the cast moves to
the other TV at the same position, the casting bar on the home tab leads back
to the remote, the TV moves on to the next episode by itself, and stopping the
cast brings the picture back here where the TV was."""
import re

import pyatspi

from atspi_driver import (Album, JourneyFailed, extents, find, find_where, press, run, seek_position, selected,
                          sign_in_past_the_guide, wait_gone, wait_until)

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


def on_the_remote(quillo, tv):
    """The TV that the remote names, as a text rather than a choice of the picker."""
    return find_where(quillo, lambda node: node.name == tv and node.getRole() != pyatspi.ROLE_PUSH_BUTTON,
                      f"{tv} on the remote", timeout=30)


def remote_episode(quillo):
    """The episode that the remote says the TV plays (its episode list is a sheet, closed)."""
    return find_where(quillo, lambda node: node.name in EPISODES and node.getRole() != pyatspi.ROLE_PUSH_BUTTON,
                      "the episode on the remote").name


def journey(quillo, out):
    shot = Album(out)
    sign_in_past_the_guide(quillo)

    press(find(quillo, VIDEO, pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "视频画面")
    wait_until(lambda: seek_position(quillo) >= 1, "the video did not play here")
    # The control bar shows while the pointer moves; screen readers reach its buttons anyway.
    press(find(quillo, "投屏", pyatspi.ROLE_PUSH_BUTTON, must_show=False))
    find(quillo, "选择投屏设备")
    device = find(quillo, TV, pyatspi.ROLE_PUSH_BUTTON, timeout=10)
    find(quillo, OTHER_TV, pyatspi.ROLE_PUSH_BUTTON, timeout=10)
    shot("picker")

    press(device)
    find(quillo, "投屏遥控", timeout=30)
    wait_gone(quillo, "选择投屏设备")
    find(quillo, "正在投屏到")
    on_the_remote(quillo, TV)
    # The remote follows the TV as it plays.
    first = wait_until(lambda: tv_position(quillo) >= 1 and tv_position(quillo), "the TV did not play", timeout=30)
    wait_until(lambda: tv_position(quillo) > first, "the remote did not follow the TV")
    shot("remote")

    # The other TV goes on from the same moment, once past the first 5 s (a TV starts those over).
    before = wait_until(lambda: 7 <= tv_position(quillo) <= 10 and tv_position(quillo),
                        "the TV did not reach the middle of an episode", timeout=30)
    press(find(quillo, "换设备", pyatspi.ROLE_PUSH_BUTTON))
    press(find(quillo, f"换到「{OTHER_TV}」", pyatspi.ROLE_PUSH_BUTTON, timeout=10))
    # The picker names the new TV at once and closes once that TV plays.
    wait_gone(quillo, f"正在投屏到「{OTHER_TV}」", timeout=30)
    on_the_remote(quillo, OTHER_TV)
    wait_gone(quillo, TV)
    after = wait_until(lambda: tv_position(quillo), "the other TV tells no position", timeout=30)
    if not before - 1 <= after <= before + 8:
        raise JourneyFailed(f"the first TV stood at {before} s and the other went on from {after} s")
    shot("other-tv")

    playing = remote_episode(quillo)
    press(find(quillo, "返回", pyatspi.ROLE_PUSH_BUTTON))
    wait_gone(quillo, "投屏遥控")
    # The bar names the episode on the TV.
    bar = find_where(quillo, lambda node: node.name.startswith("投屏中 第") and node.getRole() == pyatspi.ROLE_PUSH_BUTTON,
                     "the casting bar")
    if bar.name not in (f"投屏中 {episode}" for episode in EPISODES):
        raise JourneyFailed(f"the casting bar reads {bar.name!r}")
    find(quillo, "主页", pyatspi.ROLE_PAGE_TAB)
    shot("casting-bar")

    press(bar)
    find(quillo, "投屏遥控")
    on_the_remote(quillo, OTHER_TV)
    # The 15 s episode ends on the TV, and the TV moves on by itself.
    following = EPISODES[EPISODES.index(playing) + 1]
    wait_until(lambda: remote_episode(quillo) == following, f"the TV did not move on to {following}", timeout=40)
    wait_until(lambda: tv_position(quillo) >= 2, "the next episode did not play on the TV")
    shot("next-episode")

    # Past the first 5 s, which a player never resumes from.
    wait_until(lambda: 7 <= tv_position(quillo) <= 11, "the TV did not reach the middle of an episode", timeout=30)
    episode = remote_episode(quillo)
    on_tv = tv_position(quillo)
    press(find(quillo, "停止投屏", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "视频画面")
    wait_gone(quillo, "投屏遥控")
    find_where(quillo, lambda node: node.name == episode and selected(node), "the TV's episode playing here")
    here = wait_until(lambda: seek_position(quillo), "the player reported no position")
    if here < on_tv - 1:
        raise JourneyFailed(f"the TV stood at {on_tv} s, and the player went on from {here:.1f} s")
    shot("back-here")
    press(find(quillo, "返回", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "主页", pyatspi.ROLE_PAGE_TAB)
    wait_gone(quillo, f"投屏中 {episode}")


run(journey)
