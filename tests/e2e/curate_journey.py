"""A parent curates what the child sees: pulls the grid to refresh it and
presses the refresh button, narrows it with the folder chips, searches the
curated titles with a query in mixed case, and, with keywords that match no
folder, tries the preset content of the preview mode and leaves it again."""
import time

import pyatspi

from atspi_driver import (Album, JourneyFailed, answer_pin, click, extents, find, press, run, selected,
                          sign_in_past_the_guide, type_text, wait_gone, wait_until, xdotool)

PIN = "2468"
SONG = "Twinkle Twinkle Little Star 小星星"
EPISODES_VIDEO = "汪汪队立大功 救援三部曲"
BOTH_FOLDERS = "小熊过河 第1集"  # in the cartoon folder and the English folder


def card(quillo, title, timeout=20):
    return find(quillo, title, pyatspi.ROLE_PUSH_BUTTON, timeout=timeout)


def cards(quillo):
    """The titles of the video cards shown: the buttons that tell a duration."""
    return sorted(node.name for node in pyatspi.utils.findAllDescendants(
        quillo, lambda node: node.getRole() == pyatspi.ROLE_PUSH_BUTTON and bool(node.description)
        and node.getState().contains(pyatspi.STATE_SHOWING)))


def chip(quillo, name):
    return find(find(quillo, "收藏夹", pyatspi.ROLE_PAGE_TAB_LIST), name, pyatspi.ROLE_PAGE_TAB)


def choose_chip(quillo, name):
    click(chip(quillo, name))
    wait_until(lambda: selected(chip(quillo, name)), f"the chip {name} was not selected")


def journey(quillo, out):
    shot = Album(out)
    sign_in_past_the_guide(quillo)
    first = card(quillo, EPISODES_VIDEO, timeout=25)
    shot("home")

    # A pull on the grid shows the refresh indicator; the grid stays.
    x, y, w, h = extents(first)
    xdotool("mousemove", str(x + w // 2), str(y + h // 2))
    xdotool("mousedown", "1")
    for step in range(1, 13):
        xdotool("mousemove", str(x + w // 2), str(y + h // 2 + 20 * step))
        time.sleep(0.03)
    find(quillo, "正在刷新", timeout=5)
    shot("pulled")
    xdotool("mouseup", "1")
    wait_gone(quillo, "正在刷新", timeout=20)
    find(quillo, "刷新", pyatspi.ROLE_PUSH_BUTTON)
    card(quillo, EPISODES_VIDEO)
    press(find(quillo, "刷新", pyatspi.ROLE_PUSH_BUTTON))
    # The button spins while the catalogue is read again, then offers itself again.
    find(quillo, "正在刷新", pyatspi.ROLE_PUSH_BUTTON, timeout=5)
    shot("refreshing")
    wait_gone(quillo, "正在刷新", timeout=20)
    find(quillo, "刷新", pyatspi.ROLE_PUSH_BUTTON)
    card(quillo, EPISODES_VIDEO)
    shot("refreshed")

    # The chips narrow the grid to one folder and back to all of them.
    choose_chip(quillo, "英语")
    card(quillo, SONG)
    card(quillo, BOTH_FOLDERS)
    wait_gone(quillo, EPISODES_VIDEO)
    if selected(chip(quillo, "全部")):
        raise JourneyFailed("全部 stayed selected beside 英语")
    shot("chip-english")
    choose_chip(quillo, "故事")
    card(quillo, "睡前故事 第1集")
    wait_gone(quillo, SONG)
    shot("chip-stories")
    choose_chip(quillo, "全部")
    card(quillo, EPISODES_VIDEO)
    shot("chip-all")

    # The search finds curated titles whatever the case of the query.
    click(find(quillo, "搜索", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "搜索视频", pyatspi.ROLE_TEXT)
    find(quillo, "输入关键词搜索视频")
    shot("search-open")
    type_text(" little STAR ")
    wait_until(lambda: cards(quillo) == [SONG], f"the search for 'little STAR' did not show {SONG} alone")
    shot("search-found")
    press(find(quillo, "清除", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "输入关键词搜索视频")
    type_text("Abc")
    find(quillo, "没有找到「Abc」相关的视频")
    shot("search-nothing")
    press(find(quillo, "取消", pyatspi.ROLE_PUSH_BUTTON))
    wait_gone(quillo, "搜索结果")
    card(quillo, EPISODES_VIDEO)

    # Keywords that match no folder of the account: the home tab offers the preview.
    press(find(quillo, "设置", pyatspi.ROLE_PUSH_BUTTON))
    press(find(quillo, "收藏夹关键字，儿童", pyatspi.ROLE_PUSH_BUTTON))
    answer_pin(quillo, "设置家长密码", PIN)
    answer_pin(quillo, "输入家长密码", PIN)
    press(find(quillo, "添加关键字", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "添加关键字", pyatspi.ROLE_TEXT)
    time.sleep(0.5)  # the dialog's field takes the focus as it opens
    type_text("Pim")
    press(find(quillo, "添加", pyatspi.ROLE_PUSH_BUTTON))
    press(find(quillo, "删除 儿童", pyatspi.ROLE_PUSH_BUTTON))
    wait_gone(quillo, "删除 Pim")
    shot("keyword-pim")
    press(find(quillo, "设置", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "收藏夹关键字，Pim", pyatspi.ROLE_PUSH_BUTTON)
    press(find(quillo, "返回", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "没有找到「Pim」开头的收藏夹\n请先在哔哩哔哩里创建并收藏视频", timeout=25)
    shot("no-folders")

    press(find(quillo, "先用预设内容快速体验", pyatspi.ROLE_PUSH_BUTTON))
    find(quillo, "正在体验预设内容", timeout=25)
    card(quillo, "经典动画 第1集", timeout=25)
    for name in ["全部", "经典动画精选", "动物与自然", "手工与绘画"]:
        chip(quillo, name)
    shot("preview")
    press(find(quillo, "退出体验", pyatspi.ROLE_PUSH_BUTTON))
    wait_gone(quillo, "正在体验预设内容")
    find(quillo, "没有找到「Pim」开头的收藏夹\n请先在哔哩哔哩里创建并收藏视频", timeout=25)
    wait_gone(quillo, "经典动画 第1集")
    shot("preview-left")


run(journey)
