/*
 * Keeps at most one low-level keyboard hook for the process, swallowing the presses that
 * SwitchAwayKeys picks and passing the others down the hook chain.
 */
#include "SwitchAwayBlock.h"
#include "SwitchAwayKeys.h"

#include <windows.h>

namespace {

HHOOK hook = nullptr;

bool isDown(int virtualKey)
{
    return GetAsyncKeyState(virtualKey) & 0x8000;
}

LRESULT CALLBACK onKey(int code, WPARAM message, LPARAM data)
{
    if (code == HC_ACTION) {
        const auto *key = reinterpret_cast<const KBDLLHOOKSTRUCT *>(data);
        // Wine leaves LLKHF_ALTDOWN out; the key state knows Alt as well.
        const bool alt = (key->flags & LLKHF_ALTDOWN) || isDown(VK_MENU);
        const SwitchAwayKeys::KeyPress press{key->vkCode, alt, isDown(VK_CONTROL)};
        if (SwitchAwayKeys::swallows(press))
            return 1;
    }
    return CallNextHookEx(hook, code, message, data);
}

} // namespace

namespace SwitchAwayBlock {

bool engage()
{
    // A second hook would overwrite the first one's handle, which could then no longer be removed.
    if (!hook)
        hook = SetWindowsHookExW(WH_KEYBOARD_LL, onKey, GetModuleHandleW(nullptr), 0);
    return hook != nullptr;
}

void release()
{
    // If unhooking fails the handle stays, so a later release can try again.
    if (hook && UnhookWindowsHookEx(hook))
        hook = nullptr;
}

bool engaged()
{
    return hook != nullptr;
}

} // namespace SwitchAwayBlock
