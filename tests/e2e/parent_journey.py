"""A parent sets things up behind the PIN: the settings page, the PIN set on
first use, the time limits with a daily limit of one minute (written to the
preferences before the start: the page offers nothing under 30 minutes). A
child watches until the lock page ends the day; the parent's PIN, and no
other, lifts it. The parent adds a folder keyword, whose folder shows up on
the home tab, removes it again, and logs out to the login page."""
import pyatspi

from atspi_driver import (Album, JourneyFailed, answer_pin, find, is_shown, press, run, seek_position, selected,
                          sign_in_past_the_guide, type_into, wait_gone, wait_until)

PIN = "2468"
# Five episodes of 15 s: more than the minute of the day.
VIDEO = "海底小纵队 第1集 巨型海藻"
DAILY_LOCK = "今天看够啦"
NEW_KEYWORD = "我的"
NEW_CHIP = "儿童歌单"  # the folder 我的儿童歌单 under the keyword 我的


def button(quillo, name, timeout=20):
    return find(quillo, name, pyatspi.ROLE_PUSH_BUTTON, timeout=timeout)


def open_keywords(quillo, summary):
    press(button(quillo, "设置"))
    press(button(quillo, f"收藏夹关键字，{summary}"))
    answer_pin(quillo, "输入家长密码", PIN)
    find(quillo, "收藏夹关键字", pyatspi.ROLE_HEADING)


def back_home(quillo, summary):
    """From the keywords page through the settings page to the home tab, which reloads."""
    press(button(quillo, "设置"))
    button(quillo, f"收藏夹关键字，{summary}")
    press(button(quillo, "返回"))
    wait_gone(quillo, "账号")
    find(quillo, "刷新", pyatspi.ROLE_PUSH_BUTTON, timeout=25)  # the reload has ended


def chips(quillo):
    tabs = find(quillo, "收藏夹", pyatspi.ROLE_PAGE_TAB_LIST)
    return [tabs.getChildAtIndex(i).name for i in range(tabs.childCount)]


def journey(quillo, out):
    shot = Album(out)
    sign_in_past_the_guide(quillo)

    press(button(quillo, "设置"))
    limits = button(quillo, "观看时长限制，连看 30 分钟休息，每日 1 分钟")
    find(quillo, "退出登录", pyatspi.ROLE_PUSH_BUTTON)
    shot("settings")
    press(limits)
    answer_pin(quillo, "设置家长密码", PIN)
    answer_pin(quillo, "输入家长密码", PIN)
    find(quillo, "今日已观看，0 分钟")
    button(quillo, "连看多久必须休息，30 分钟")
    button(quillo, "每次休息时长，10 分钟")
    daily = button(quillo, "每日观看上限，1 分钟")
    shot("time-limits")
    # The sheet has no minute to offer, and ticks none of its choices.
    press(daily)
    find(quillo, "30 分钟", pyatspi.ROLE_PUSH_BUTTON)
    shot("daily-sheet")
    for option in ["关闭", "30 分钟", "60 分钟", "90 分钟", "120 分钟", "180 分钟"]:
        button(quillo, option, timeout=2)
        if is_shown(quillo, option + " ✓"):
            raise JourneyFailed(f"the sheet ticks {option} for a limit of one minute")
    press(button(quillo, "取消"))
    wait_gone(quillo, "180 分钟")
    press(button(quillo, "设置"))
    press(button(quillo, "返回"))

    # The child watches until the day's minute is used up.
    press(button(quillo, VIDEO))
    find(quillo, "视频画面")
    find(quillo, DAILY_LOCK, pyatspi.ROLE_HEADING, timeout=100)
    find(quillo, "今天的观看时间已经用完\n去玩点别的吧，明天再来看")
    if is_shown(quillo, "倒计时结束自动继续"):
        raise JourneyFailed("the daily lock counts down as a rest break does")
    find(quillo, "播放", pyatspi.ROLE_PUSH_BUTTON, must_show=False)  # the player has paused
    shot("daily-lock")

    # A wrong PIN leaves the lock; the right one, then "今天不再限制", lifts it
    # for the rest of the day.
    press(button(quillo, "家长解锁"))
    answer_pin(quillo, "输入家长密码", "1357")
    find(quillo, DAILY_LOCK, pyatspi.ROLE_HEADING)
    shot("wrong-pin")
    press(button(quillo, "家长解锁"))
    answer_pin(quillo, "输入家长密码", PIN)
    find(quillo, "家长解锁", pyatspi.ROLE_DIALOG, timeout=10)
    press(find(quillo, "今天不再限制", pyatspi.ROLE_PUSH_BUTTON))
    wait_gone(quillo, DAILY_LOCK)
    find(quillo, "视频画面")
    shot("unlocked")
    stopped_at = seek_position(quillo)
    press(find(quillo, "播放", pyatspi.ROLE_PUSH_BUTTON, must_show=False))
    wait_until(lambda: seek_position(quillo) >= stopped_at + 3 or seek_position(quillo) < stopped_at,
               "the video did not play on after the unlock")
    if is_shown(quillo, DAILY_LOCK):
        raise JourneyFailed("the daily lock came back after the parent lifted it")
    press(button(quillo, "返回"))
    wait_gone(quillo, "视频画面")

    # A new keyword brings its folder to the home tab.
    open_keywords(quillo, "儿童")
    if is_shown(quillo, "删除 儿童"):
        raise JourneyFailed("the last keyword offers to be removed")
    press(button(quillo, "添加关键字"))
    type_into(find(quillo, "添加关键字", pyatspi.ROLE_TEXT), f" {NEW_KEYWORD} ")
    press(button(quillo, "添加"))
    button(quillo, f"删除 {NEW_KEYWORD}")
    button(quillo, "删除 儿童")
    shot("keyword-added")
    back_home(quillo, f"儿童/{NEW_KEYWORD}")
    wait_until(lambda: NEW_CHIP in chips(quillo), f"no chip {NEW_CHIP} for the new keyword")
    shot("new-folder")

    open_keywords(quillo, f"儿童/{NEW_KEYWORD}")
    press(button(quillo, f"删除 {NEW_KEYWORD}"))
    wait_gone(quillo, f"删除 {NEW_KEYWORD}")
    wait_gone(quillo, "删除 儿童")
    shot("keyword-removed")
    back_home(quillo, "儿童")
    wait_until(lambda: NEW_CHIP not in chips(quillo), f"the chip {NEW_CHIP} stayed")
    if not selected(find(find(quillo, "收藏夹", pyatspi.ROLE_PAGE_TAB_LIST), "全部", pyatspi.ROLE_PAGE_TAB)):
        raise JourneyFailed("全部 is not selected after the keywords changed")

    # Logging out asks first; 取消 keeps the account.
    press(button(quillo, "设置"))
    press(button(quillo, "退出登录"))
    find(quillo, "确定要退出当前账号吗？")
    press(button(quillo, "取消"))
    wait_gone(quillo, "确定要退出当前账号吗？")
    press(button(quillo, "退出登录"))
    find(quillo, "确定要退出当前账号吗？")
    shot("logout-asks")
    press(button(quillo, "退出"))
    find(quillo, "给孩子的专属小剧场", timeout=10)
    button(quillo, "跳过")
    wait_gone(quillo, "主页")
    shot("login-page")


run(journey)
