"""A parent sets a daily limit of 30 minutes on the time-limit page, behind a
new PIN. Later the same day, with most of the 30 minutes watched, a child
plays a video; a toast warns a minute ahead, then the lock page ends the
day, and the parent gives fifteen
more minutes. The time-limit page then shows the week as a chart with the
limit drawn across it. Turning bedtime on while inside its window locks at
once with the bedtime text, and the PIN lifts it for the night; the settings
row names the bedtime. With the kid lock on, logging out first asks for the
PIN. After five wrong PINs the PIN dialog counts its wait down.

The seconds watched today and the days before cannot be made quickly through
the pages: they are seeded in the profile before a restart, together with a
bedtime window around the present time that is still switched off."""
import datetime
import os
import re
import time

import pyatspi

from atspi_driver import (JourneyFailed, app, click, ended_after, find, find_where, press, restart_app, run, screenshot,
                          scroll_down, sign_in_past_the_guide, answer_pin, wait_gone)

PIN = "2468"
VIDEO = "汪汪队立大功 救援三部曲"
LIMIT_MIN = 30
LEFT_SEC = 25  # of today's limit at the restart: the one-minute warning comes at once
LOCK_ON = "进入儿童锁定（全屏，退出需家长密码）"


def day_text(date):
    return f"{date.year}-{date.month}-{date.day}"


def named_start(quillo, prefix, what, timeout=20):
    return find_where(quillo, lambda node: node.name.startswith(prefix), what, timeout)


def open_time_limits(quillo, pin):
    press(named_start(quillo, "观看时长限制，", "the time-limit row"))
    answer_pin(quillo, "输入家长密码", pin)


def seeded_preferences():
    now = datetime.datetime.now()
    today = now.date()
    history = {day_text(today - datetime.timedelta(days=back)): minutes * 60
               for back, minutes in [(1, 45), (2, 20), (4, 35), (6, 10), (9, 60)]}
    start = (now.hour * 60 + now.minute) // 15 * 15 - 15
    return {
        "st_day": day_text(today),
        "st_today_sec": LIMIT_MIN * 60 - LEFT_SEC,
        "st_daily_totals": "{" + ",".join(f'"{day}":{sec}' for day, sec in history.items()) + "}",
        "st_bedtime_on": False,
        "st_bedtime_start_min": start % 1440,
        "st_bedtime_end_min": (start + 120) % 1440,
    }, (start + 120) % 1440


def journey(quillo, out):
    sign_in_past_the_guide(quillo)

    # The parent's first visit sets the PIN, then the daily limit.
    press(find(quillo, "设置", pyatspi.ROLE_PUSH_BUTTON))
    press(named_start(quillo, "观看时长限制，", "the time-limit row"))
    answer_pin(quillo, "设置家长密码", PIN)
    answer_pin(quillo, "输入家长密码", PIN)
    find(quillo, "最近 7 天观看时长", pyatspi.ROLE_CHART)
    press(named_start(quillo, "每日观看上限，", "the daily limit row"))
    press(find(quillo, f"{LIMIT_MIN} 分钟", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, f"每日观看上限，{LIMIT_MIN} 分钟")
    screenshot(f"{out}/01-limit-set.png")

    seed, end_min = seeded_preferences()
    with ended_after(restart_app(int(os.environ["JOURNEY_APP_PID"]), out, "demo-restarted.log", seed), out):
        quillo = app()
        # The simulated service is new, so the login is asked for again; the guide is not.
        press(find(quillo, "跳过", pyatspi.ROLE_PUSH_BUTTON))
        find(quillo, "主页", pyatspi.ROLE_PAGE_TAB, timeout=25)
        later_the_same_day(quillo, out, end_min)


def later_the_same_day(quillo, out, end_min):
    # The last seconds of the day's time run out while a video plays.
    press(find(quillo, VIDEO, pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "今天还能看 1 分钟", timeout=10)
    screenshot(f"{out}/02-daily-warning.png")
    find(quillo, "今天看够啦", pyatspi.ROLE_HEADING, timeout=LEFT_SEC + 30)
    find(quillo, "今天的观看时间已经用完\n去玩点别的吧，明天再来看")
    screenshot(f"{out}/03-daily-lock.png")
    press(find(quillo, "家长解锁", pyatspi.ROLE_PUSH_BUTTON))
    answer_pin(quillo, "输入家长密码", PIN)
    find(quillo, "家长解锁", pyatspi.ROLE_DIALOG, timeout=10)
    find(quillo, "今天不再限制", pyatspi.ROLE_PUSH_BUTTON)
    screenshot(f"{out}/04-more-time-or-no-limit.png")
    press(find(quillo, "再看 15 分钟", pyatspi.ROLE_PUSH_BUTTON))
    wait_gone(quillo, "今天看够啦")
    screenshot(f"{out}/05-fifteen-more-minutes.png")
    press(find(quillo, "返回", pyatspi.ROLE_PUSH_BUTTON))

    # The week at a glance, today's bar the longest so far, the limit drawn across.
    press(find(quillo, "设置", pyatspi.ROLE_PUSH_BUTTON))
    open_time_limits(quillo, PIN)
    find(quillo, "最近 7 天观看时长", pyatspi.ROLE_CHART)
    today = named_start(quillo, "今天 ", "today's bar")
    if today.name != f"今天 {LIMIT_MIN} 分钟":
        raise JourneyFailed(f"today's bar reads {today.name!r}")
    yesterday = (datetime.date.today() - datetime.timedelta(days=1)).isoweekday()
    weekday = "周" + "一二三四五六日"[yesterday - 1]
    find(quillo, f"{weekday} 45 分钟")
    find(quillo, f"每日上限 {LIMIT_MIN} 分钟")
    screenshot(f"{out}/06-week-chart.png")

    # Bedtime switched on inside its window locks at once; the PIN lifts it for the night.
    scroll_down(find(quillo, "最近 7 天观看时长", pyatspi.ROLE_CHART))
    click(find(quillo, "睡觉时间", pyatspi.ROLE_CHECK_BOX))
    find(quillo, "该睡觉啦", pyatspi.ROLE_HEADING, timeout=10)
    end = f"{end_min // 60:02d}:{end_min % 60:02d}"
    now = datetime.datetime.now()
    day = "今天" if now.hour * 60 + now.minute < end_min else "明天"
    find(quillo, f"现在是休息时间，{day} {end} 再来看吧")
    screenshot(f"{out}/07-bedtime-lock.png")
    press(find(quillo, "家长解锁", pyatspi.ROLE_PUSH_BUTTON))
    answer_pin(quillo, "输入家长密码", PIN)
    wait_gone(quillo, "该睡觉啦")
    scroll_down(find(quillo, "睡觉时间", pyatspi.ROLE_CHECK_BOX))
    find_where(quillo, lambda node: node.name.startswith("结束") and end in node.name, f"the end of bedtime at {end}",
               timeout=5, must_show=False)
    screenshot(f"{out}/08-bedtime-lifted-for-the-night.png")
    press(find(quillo, "设置", pyatspi.ROLE_PUSH_BUTTON))
    row = named_start(quillo, "观看时长限制，", "the time-limit row")
    if "睡觉时间" not in row.name:
        raise JourneyFailed(f"the settings row does not mention bedtime: {row.name!r}")
    screenshot(f"{out}/09-settings-summary.png")

    # With the kid lock on, logging out asks for the PIN before its question.
    press(find(quillo, LOCK_ON, pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "退出儿童锁定", pyatspi.ROLE_PUSH_BUTTON)
    press(find(quillo, "退出登录", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "输入家长密码", pyatspi.ROLE_DIALOG, timeout=10)
    screenshot(f"{out}/10-logout-asks-for-the-pin.png")
    answer_pin(quillo, "输入家长密码", PIN)
    find(quillo, "确定要退出当前账号吗？", timeout=10)
    screenshot(f"{out}/11-logout-question.png")
    press(find(quillo, "取消", pyatspi.ROLE_PUSH_BUTTON))
    wait_gone(quillo, "确定要退出当前账号吗？")

    # Five wrong PINs: the dialog refuses entries and counts the wait down.
    for _ in range(5):
        open_time_limits(quillo, "1357")
    press(named_start(quillo, "观看时长限制，", "the time-limit row"))
    first = named_start(quillo, "密码错误次数过多", "the wait in the PIN dialog", timeout=30)
    seconds = int(re.search(r"(\d+) 秒", first.name).group(1))
    screenshot(f"{out}/12-pin-wait.png")
    time.sleep(3)
    later = named_start(quillo, "密码错误次数过多", "the wait in the PIN dialog")
    left = int(re.search(r"(\d+) 秒", later.name).group(1))
    # It counts down; by how much in three seconds depends on how busy the machine is.
    if not left < seconds:
        raise JourneyFailed(f"the wait went from {seconds} s to {left} s in three seconds")
    screenshot(f"{out}/13-pin-wait-counting-down.png")
    answer_pin(quillo, "输入家长密码", None)


run(journey)
