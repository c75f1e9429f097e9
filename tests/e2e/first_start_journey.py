"""A parent opens Quillo for the first time: the intro pages lead to a QR
code, the simulated phone scans and confirms it, the setup guide follows with
its three steps, and the home tab shows the curated grid with its folder chips."""
import pyatspi

from atspi_driver import (Album, JourneyFailed, extents, find, find_where, press, region_stats, run, selected,
                          wait_gone)

INTRO = ["给孩子的专属小剧场", "家长掌控内容", "专注不分心"]
GUIDE = ["第一步：在哔哩哔哩里建收藏夹", "第二步：收藏想给孩子看的视频", "第三步：孩子只看你选的"]
# The demo account's folders that begin with the keyword 儿童, without it.
CHIPS = ["全部", "动画", "英语", "故事", "科普"]


def journey(quillo, out):
    shot = Album(out)

    # The intro, page by page with its own button.
    for number, (title, button) in enumerate(zip(INTRO, ["下一步", "下一步", "去扫码登录"]), start=1):
        find(quillo, title)
        find(quillo, f"第 {number} 页，共 4 页")
        shot(f"intro-{number}")
        press(find(quillo, button, pyatspi.ROLE_PUSH_BUTTON))

    code = find(quillo, "登录二维码", pyatspi.ROLE_IMAGE)
    find(quillo, "请用哔哩哔哩 App 扫码登录", pyatspi.ROLE_LABEL)
    find(quillo, "第 4 页，共 4 页")
    wait_gone(quillo, "跳过")
    picture = shot("qr-code")
    mean, spread = region_stats(picture, extents(code))
    # A QR code is a dense mix of black and white, not a blank square.
    if not (0.35 < mean < 0.9 and spread > 0.3):
        raise JourneyFailed(f"the code area does not look like a QR code (mean {mean:.2f}, sd {spread:.2f})")

    # The simulated phone scans the code, then confirms the login.
    find(quillo, "已扫码，请在手机上确认", pyatspi.ROLE_LABEL, timeout=15)
    shot("scanned")

    # The guide opens over the main shell by itself, the first time.
    find(quillo, "使用说明", timeout=25)
    for number, title in enumerate(GUIDE, start=1):
        find(quillo, title)
        find(quillo, f"第 {number} 步，共 3 步")
        shot(f"guide-{number}")
        press(find(quillo, "开始使用" if number == len(GUIDE) else "下一步", pyatspi.ROLE_PUSH_BUTTON))
    wait_gone(quillo, "使用说明")

    find(quillo, "主页", pyatspi.ROLE_PAGE_TAB)
    find(quillo, "历史", pyatspi.ROLE_PAGE_TAB)
    chips = find(quillo, "收藏夹", pyatspi.ROLE_PAGE_TAB_LIST, timeout=25)
    names = [chips.getChildAtIndex(i).name for i in range(chips.childCount)]
    if names[:len(CHIPS)] != CHIPS:
        raise JourneyFailed(f"the folder chips read {names}, not {CHIPS}")
    if not selected(find(chips, "全部", pyatspi.ROLE_PAGE_TAB)):
        raise JourneyFailed("the chip 全部 is not selected at the first showing")
    # The cartoon folder leads with the video of three episodes.
    find(quillo, "汪汪队立大功 救援三部曲", pyatspi.ROLE_PUSH_BUTTON)
    cards = find_where(quillo, lambda node: node.getRole() == pyatspi.ROLE_PUSH_BUTTON
                       and node.name.startswith("小熊过河 第"), "a card of the cartoon series")
    shot("home")
    x, y, w, h = extents(cards)
    if w < 150 or w > 320 or abs(w / h - 1.28) > 0.05:
        raise JourneyFailed(f"a card of {w}x{h} is not a tile of the grid")


run(journey)
