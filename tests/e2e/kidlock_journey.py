"""A parent turns the kid lock on from the settings, setting the PIN on first
use, and opens a video with episodes. A child then tries every way out under
a window manager: Esc, F, F11, a double-click on the video, the player's
full-screen button, Alt+F4 and the window manager's close. After each the
window is still full screen, the app still runs, and the player still shows
its way back and its episodes. Only the parent's PIN closes the app."""
import os
import subprocess
import time

import pyatspi

from atspi_driver import (JourneyFailed, answer_pin, click, find, key, press, process_running, run, screenshot,
                          sign_in_past_the_guide, type_text, wait_gone, wait_until, xdotool)

PIN = "2468"
VIDEO = "汪汪队立大功 救援三部曲"
EPISODES = "选集（3）"
LOCK_ON = "进入儿童锁定（全屏，退出需家长密码）"


def quillo_window():
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quillo$"],
                         capture_output=True, text=True).stdout.split()
    if not ids:
        raise JourneyFailed("the Quillo window is gone")
    return ids[0]


def window_state(window):
    """The window manager's view: whether full screen, and the window's size against the screen's."""
    state = subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], check=True, capture_output=True,
                           text=True).stdout
    shape = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
    screen = tuple(int(n) for n in xdotool("getdisplaygeometry").split())
    covers = (int(shape["WIDTH"]), int(shape["HEIGHT"])) == screen
    return "_NET_WM_STATE_FULLSCREEN" in state and "_NET_WM_STATE_HIDDEN" not in state and covers


def app_running():
    return process_running(os.environ["JOURNEY_APP_PID"])


def check_held(step):
    """Still full screen and running once whatever the step set off has settled."""
    time.sleep(1.5)
    if not app_running():
        raise JourneyFailed(f"the app ended after {step}")
    if not window_state(quillo_window()):
        raise JourneyFailed(f"the window left full screen after {step}")


def check_player(quillo, step):
    find(quillo, "返回", pyatspi.ROLE_PUSH_BUTTON, timeout=5)
    find(quillo, EPISODES, timeout=5)
    find(quillo, "视频画面", timeout=5)


def focus_player(quillo):
    """A single click on the picture gives the player the keyboard."""
    time.sleep(0.6)  # never part of a double-click with the last click
    click(find(quillo, "视频画面"), dy=40)
    time.sleep(0.6)


def journey(quillo, out):
    sign_in_past_the_guide(quillo)

    # The parent turns the lock on; the first time it asks for a new PIN.
    press(find(quillo, "设置", pyatspi.ROLE_PUSH_BUTTON))
    press(find(quillo, LOCK_ON, pyatspi.ROLE_PUSH_BUTTON))
    answer_pin(quillo, "设置家长密码", PIN)
    find(quillo, "退出儿童锁定", pyatspi.ROLE_PUSH_BUTTON)
    check_held("turning the lock on")
    screenshot(f"{out}/01-locked.png")

    press(find(quillo, "返回", pyatspi.ROLE_PUSH_BUTTON))
    press(find(quillo, VIDEO, pyatspi.ROLE_PUSH_BUTTON))
    check_player(quillo, "opening the video")

    def typed(name):
        def gesture():
            focus_player(quillo)
            key(name)
        return gesture

    def double_click():
        click(find(quillo, "视频画面"), clicks=2, dy=40)

    def full_screen_button(name):
        def tap():
            picture = find(quillo, "视频画面")
            click(picture, dy=40)  # the pointer over the picture shows the control bar
            click(find(quillo, name, pyatspi.ROLE_PUSH_BUTTON, timeout=5))
        return tap

    # Each pair of gestures goes into the player's video-only view and out again.
    steps = [
        ("esc", typed("Escape"), True),
        ("f", typed("f"), False),
        ("f-again", typed("f"), True),
        ("f11", typed("F11"), True),
        ("double-click", double_click, False),
        ("double-click-again", double_click, True),
        ("full-screen-button", full_screen_button("全屏"), False),
        ("exit-full-screen-button", full_screen_button("退出全屏"), True),
    ]
    for number, (step, gesture, normal_view) in enumerate(steps, start=2):
        gesture()
        check_held(step)
        if normal_view:
            check_player(quillo, step)
        else:
            wait_gone(quillo, "返回", timeout=5)
        screenshot(f"{out}/{number:02d}-{step}.png")

    # Closing from the system asks for the PIN; without it the app stays.
    number = len(steps) + 2
    for step, close, answer in [("alt-f4", typed("alt+F4"), None),
                                ("window-manager-close", lambda: subprocess.run(
                                    ["wmctrl", "-i", "-c", quillo_window()], check=True), "1357")]:
        close()
        answer_pin(quillo, "输入家长密码", answer)
        check_held(step)
        check_player(quillo, step)
        screenshot(f"{out}/{number:02d}-{step}.png")
        number += 1

    # The right PIN closes the app.
    subprocess.run(["wmctrl", "-i", "-c", quillo_window()], check=True)
    find(quillo, "输入家长密码", timeout=10)
    screenshot(f"{out}/{number:02d}-asks-for-the-pin.png")
    time.sleep(0.5)
    type_text(PIN)
    key("Return")
    wait_until(lambda: not app_running(), "the right PIN did not close the app", timeout=15)


run(journey)
