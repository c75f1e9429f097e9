"""A child watches a video of three episodes: the picture plays, a click on
the seek bar jumps ahead, the rate goes to 1.5x, the next episode follows by
itself at that rate, and back leaves the player. Opening the video again
resumes in the episode, and at the moment, where it stopped; the history tab
shows how far and "今天", and its row resumes too. After a restart on the
same profile the history tab lists the video at once."""
import os
import re

import pyatspi

from atspi_driver import (Album, JourneyFailed, app, click, end_app, ended_after, extents, find, find_where,
                          playing_episode, press, region_stats, run, seek_position, selected, sign_in_past_the_guide,
                          start_app_again, wait_gone, wait_until, xdotool)

VIDEO = "汪汪队立大功 救援三部曲"
EPISODES = ["第1集 小猫爬树", "第2集 海龟搁浅", "第3集 雪山寻宝"]
CLIP_SECONDS = 15  # every episode of the demo plays the same clip
HISTORY_STATUS = re.compile(r"看到 0:(\d\d) / 0:15 · 今天$")


def rate_button(quillo, label):
    return find(quillo, label, pyatspi.ROLE_PUSH_BUTTON, must_show=False)


def resumed_position(quillo):
    """Where the player went on; the seek bar reads 0 until the engine reports where the file started."""
    return wait_until(lambda: seek_position(quillo), "the player reported no position")


def history_row(quillo, timeout=20):
    return find_where(quillo, lambda node: node.name.startswith(VIDEO + "，"), "the video in the history",
                      timeout=timeout)


def journey(quillo, out):
    shot = Album(out)
    sign_in_past_the_guide(quillo)

    press(find(quillo, VIDEO, pyatspi.ROLE_PUSH_BUTTON))
    # The page is named for what it shows, not like its play button.
    find(quillo, "视频播放")
    picture = find(quillo, "视频画面")
    if playing_episode(quillo, EPISODES) != EPISODES[0]:
        raise JourneyFailed("a video never watched did not start at its first episode")
    find(quillo, EPISODES[0], pyatspi.ROLE_HEADING)  # the title of the page
    wait_until(lambda: seek_position(quillo) >= 1, "the first episode did not play")
    path = shot("playing")
    x, y, w, h = extents(picture)
    # The test picture is bars of many colours, not a black or uniform area;
    # the top half stays clear of the control overlay.
    mean, spread = region_stats(path, (x, y, w, h // 2))
    if spread < 0.15:
        raise JourneyFailed(f"no picture in the video area (mean {mean:.2f}, sd {spread:.2f})")

    # A click on the picture brings the control bar; a click halfway along the seek bar jumps there.
    click(picture, dy=h // 3)
    bar = find(quillo, "进度", pyatspi.ROLE_SLIDER, timeout=5)
    bx, by, bw, bh = extents(bar)
    xdotool("mousemove", str(bx + bw // 2), str(by + bh // 2))
    xdotool("click", "1")
    wait_until(lambda: 6 <= seek_position(quillo) <= 12, "the click on the seek bar did not jump to the middle")
    shot("seeked")

    press(rate_button(quillo, "倍速"))
    find(quillo, "播放速度")
    find(quillo, "1x ✓", pyatspi.ROLE_PUSH_BUTTON)
    shot("rate-sheet")
    press(find(quillo, "1.5x", pyatspi.ROLE_PUSH_BUTTON))
    wait_gone(quillo, "播放速度")
    rate_button(quillo, "1.5x")

    find_where(quillo, lambda node: node.name == EPISODES[1] and selected(node),
               "the second episode playing by itself", timeout=CLIP_SECONDS + 10)
    find(quillo, EPISODES[1], pyatspi.ROLE_HEADING)
    rate_button(quillo, "1.5x")  # the rate holds for the page's life
    wait_until(lambda: seek_position(quillo) >= 7, "the second episode did not play on")
    shot("next-episode")
    press(find(quillo, "返回", pyatspi.ROLE_PUSH_BUTTON))
    wait_gone(quillo, "视频播放")

    # Opening it again: the second episode, where it stopped, at the normal rate.
    press(find(quillo, VIDEO, pyatspi.ROLE_PUSH_BUTTON))
    if playing_episode(quillo, EPISODES) != EPISODES[1]:
        raise JourneyFailed("opening the video again did not go back to the episode left off")
    resumed = resumed_position(quillo)
    if resumed < 5:
        raise JourneyFailed(f"opening the video again started over at {resumed:.1f} s")
    # Paused where it resumed: left playing, the few seconds that are left of
    # the clip can run out on a busy machine before back is pressed, and the
    # history would rightly say it was watched to the end.
    x, y, w, h = extents(find(quillo, "视频画面"))
    xdotool("mousemove", str(x + w // 2), str(y + h // 3))
    press(find(quillo, "暂停", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "播放", pyatspi.ROLE_PUSH_BUTTON)
    rate_button(quillo, "倍速")
    shot("resumed")
    press(find(quillo, "返回", pyatspi.ROLE_PUSH_BUTTON))
    wait_gone(quillo, "视频播放")

    press(find(quillo, "历史", pyatspi.ROLE_PAGE_TAB))
    row = history_row(quillo)
    shot("history")
    if EPISODES[1] not in row.name or not HISTORY_STATUS.search(row.name):
        raise JourneyFailed(f"the history row does not tell the episode, how far and 今天: {row.name!r}")
    press(row)
    if playing_episode(quillo, EPISODES) != EPISODES[1]:
        raise JourneyFailed("the history row did not open the episode left off")
    if resumed_position(quillo) < 5:
        raise JourneyFailed("the history row started the episode over")
    shot("resumed-from-history")
    press(find(quillo, "返回", pyatspi.ROLE_PUSH_BUTTON))
    wait_gone(quillo, "视频播放")

    restart_shows_the_history(shot)


def restart_shows_the_history(shot):
    """Ends the app and starts it again on its profile: the video is in the
    history tab as soon as the tab shows, and the guide does not come back."""
    end_app(int(os.environ["JOURNEY_APP_PID"]))
    with ended_after(start_app_again(f"{shot.out}/demo-restarted.log"), shot.out):
        quillo = app()
        # The simulated service is new, so the login is asked for again; the guide is not.
        press(find(quillo, "跳过", pyatspi.ROLE_PUSH_BUTTON))
        find(quillo, "主页", pyatspi.ROLE_PAGE_TAB, timeout=25)
        press(find(quillo, "历史", pyatspi.ROLE_PAGE_TAB))
        row = history_row(quillo, timeout=2)
        shot("history-after-restart")
        if EPISODES[1] not in row.name:
            raise JourneyFailed(f"after a restart the history does not name the episode left off: {row.name!r}")
        # The guide would have opened with the shell, before the tab was there.
        if any(node.name == "使用说明" and node.getState().contains(pyatspi.STATE_SHOWING)
               for node in pyatspi.utils.findAllDescendants(quillo, lambda node: node.name == "使用说明")):
            raise JourneyFailed("the guide opened again after a restart")


run(journey)
