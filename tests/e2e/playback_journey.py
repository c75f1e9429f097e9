"""A child taps a video with three episodes: its picture plays, the next
episode follows by itself, the history tab lists the video, and opening it
again resumes in the episode, and at the moment, where it stopped. After a
restart the history tab lists the video at once."""
import os
import signal
import subprocess
import time

import pyatspi

from atspi_driver import (JourneyFailed, app, extents, find, find_where, press, region_stats, run, screenshot,
                          selected, sign_in_past_the_guide, wait_gone)

VIDEO = "汪汪队立大功 救援三部曲"
EPISODES = ["第1集 小猫爬树", "第2集 海龟搁浅", "第3集 雪山寻宝"]
CLIP_SECONDS = 15  # every episode of the demo plays the same clip


def playing_episode(quillo):
    return find_where(quillo, lambda node: node.name in EPISODES and selected(node), "a playing episode").name


def position(quillo):
    """Seconds into the episode, as the seek bar tells screen readers."""
    return find(quillo, "进度", pyatspi.ROLE_SLIDER, must_show=False).queryValue().currentValue


def journey(quillo, out):
    sign_in_past_the_guide(quillo)

    press(find(quillo, VIDEO, pyatspi.ROLE_PUSH_BUTTON))
    picture = find(quillo, "视频画面")
    if playing_episode(quillo) != EPISODES[0]:
        raise JourneyFailed("a video never watched did not start at its first episode")
    time.sleep(2)  # past the first frames
    shot = f"{out}/playing.png"
    screenshot(shot)
    x, y, w, h = extents(picture)
    # The test picture is bars of many colours, not a black or uniform area;
    # the top half stays clear of the control overlay.
    mean, spread = region_stats(shot, (x, y, w, h // 2))
    if spread < 0.15:
        raise JourneyFailed(f"no picture in the video area (mean {mean:.2f}, sd {spread:.2f})")

    find_where(quillo, lambda node: node.name == EPISODES[1] and selected(node),
               "the second episode playing by itself", timeout=CLIP_SECONDS + 10)
    time.sleep(8)
    press(find(quillo, "返回", pyatspi.ROLE_PUSH_BUTTON))
    wait_gone(quillo, "视频画面")

    press(find(quillo, "历史", pyatspi.ROLE_PAGE_TAB))
    row = find_where(quillo, lambda node: node.name.startswith(VIDEO + "，"), "the video in the history")
    screenshot(f"{out}/history.png")
    if EPISODES[1] not in row.name:
        raise JourneyFailed(f"the history does not name the episode left off: {row.name!r}")

    press(row)
    if playing_episode(quillo) != EPISODES[1]:
        raise JourneyFailed("opening the video again did not go back to the episode left off")
    # The seek bar reads 0 until the engine reports where the file started.
    resumed = 0
    for _ in range(100):
        resumed = position(quillo)
        if resumed > 0:
            break
        time.sleep(0.1)
    if resumed < 5:
        raise JourneyFailed(f"opening the video again started over at {resumed:.1f} s")
    screenshot(f"{out}/resumed.png")

    restart_shows_the_history(out)


def restart_shows_the_history(out):
    """Ends the app and starts it again on its profile: the video is in the
    history tab as soon as the tab shows."""
    first = int(os.environ["JOURNEY_APP_PID"])
    os.kill(first, signal.SIGTERM)
    for _ in range(100):
        if subprocess.run(["kill", "-0", str(first)], capture_output=True).returncode != 0:
            break
        time.sleep(0.1)
    with open(f"{out}/demo-restarted.log", "w") as log:
        again = subprocess.Popen([os.environ["JOURNEY_DEMO"], "--profile", os.environ["JOURNEY_PROFILE"]],
                                 stdout=log, stderr=subprocess.STDOUT)
    try:
        quillo = app()
        # The simulated service is new, so the login is asked for again; the guide is not.
        press(find(quillo, "跳过", pyatspi.ROLE_PUSH_BUTTON))
        find(quillo, "主页", pyatspi.ROLE_PAGE_TAB, timeout=25)
        press(find(quillo, "历史", pyatspi.ROLE_PAGE_TAB))
        row = find_where(quillo, lambda node: node.name.startswith(VIDEO + "，"), "the video in the history after a restart",
                         timeout=2)
        screenshot(f"{out}/history-after-restart.png")
        if EPISODES[1] not in row.name:
            raise JourneyFailed(f"after a restart the history does not name the episode left off: {row.name!r}")
    finally:
        again.terminate()
        again.wait(timeout=10)


run(journey)
