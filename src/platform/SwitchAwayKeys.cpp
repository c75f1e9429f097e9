/*
 * Judges a press by its key and modifiers alone: Tab with just Ctrl held passes through.
 */
#include "SwitchAwayKeys.h"

namespace SwitchAwayKeys {

bool swallows(KeyPress press)
{
    switch (press.virtualKey) {
    case LeftWindows:
    case RightWindows:
        return true;
    case Tab:
        return press.alt;
    case Escape:
        return press.alt || press.ctrl;
    default:
        return false;
    }
}

} // namespace SwitchAwayKeys
