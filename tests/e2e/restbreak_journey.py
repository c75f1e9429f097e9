"""A child watches with rest breaks after one minute of watching (the profile
sets it; the time-limit page offers 15 minutes at least). The warning toast
comes at once, the rest lock after the minute. The child quits and starts
Quillo again: the break goes on where it was, and only the parent's PIN ends
it early."""
import os
import re
import time

import pyatspi

from atspi_driver import (Album, JourneyFailed, answer_pin, app, ended_after, find, find_where, press, restart_app, run,
                          sign_in_past_the_guide, wait_gone)

VIDEO = "汪汪队立大功 救援三部曲"
PIN = "2468"


def countdown(quillo):
    """Seconds left of the break, as its countdown reads."""
    node = find_where(quillo, lambda node: re.fullmatch(r"\d+:\d\d", node.name or ""), "the break's countdown")
    minutes, seconds = node.name.split(":")
    return int(minutes) * 60 + int(seconds)


def journey(quillo, out):
    shot = Album(out)
    sign_in_past_the_guide(quillo)

    press(find(quillo, VIDEO, pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "还有 1 分钟就要休息啦", timeout=15)
    shot("warning-toast")
    find(quillo, "休息一下", pyatspi.ROLE_HEADING, timeout=90)
    find(quillo, "看了好一会儿了\n让眼睛休息休息再继续吧")
    before = countdown(quillo)
    if not 0 < before <= 5 * 60:
        raise JourneyFailed(f"a five-minute break shows {before} s")
    shot("rest-lock")

    with ended_after(restart_app(int(os.environ["JOURNEY_APP_PID"]), out, "demo-restarted.log"), out):
        quillo = app()
        # At once, before any login: the break goes on from where it was.
        find(quillo, "休息一下", pyatspi.ROLE_HEADING, timeout=25)
        after = countdown(quillo)
        if not 0 < after <= before:
            raise JourneyFailed(f"the break began again after the restart: {before} s before, {after} s after")
        shot("rest-lock-after-restart")
        time.sleep(2)
        if not countdown(quillo) < after:
            raise JourneyFailed("the break does not count down after the restart")

        # The parent ends it early; the first PIN is set on the way.
        press(find(quillo, "家长解锁", pyatspi.ROLE_PUSH_BUTTON))
        answer_pin(quillo, "设置家长密码", PIN)
        answer_pin(quillo, "输入家长密码", PIN)
        wait_gone(quillo, "休息一下")
        shot("break-ended-by-the-parent")


run(journey)
