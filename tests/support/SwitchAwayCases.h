#pragma once

// Standard types only: shared by the native test and the Windows test program.
#include "platform/SwitchAwayKeys.h"

#include <array>

namespace SwitchAwayCases {

struct Case
{
    const char *name;
    SwitchAwayKeys::KeyPress press;
    bool swallowed;
};

using namespace SwitchAwayKeys;

// 'A' and F4 stand for every other key: Alt+F4 is the window's close request,
// which the kid lock answers itself.
inline constexpr std::array cases{
    Case{"Alt+Tab", {Tab, true, false}, true},
    Case{"Ctrl+Alt+Tab", {Tab, true, true}, true},
    Case{"left Windows key", {LeftWindows, false, false}, true},
    Case{"right Windows key", {RightWindows, false, false}, true},
    Case{"Windows key with Ctrl", {LeftWindows, false, true}, true},
    Case{"Ctrl+Esc", {Escape, false, true}, true},
    Case{"Alt+Esc", {Escape, true, false}, true},
    Case{"Esc alone", {Escape, false, false}, false},
    Case{"Tab alone", {Tab, false, false}, false},
    Case{"Ctrl+Tab", {Tab, false, true}, false},
    Case{"Ctrl+Alt+Del", {Delete, true, true}, false},
    Case{"Alt+F4", {0x73, true, false}, false},
    Case{"a letter", {'A', false, false}, false},
    Case{"Alt alone", {0x12, true, false}, false},
};

} // namespace SwitchAwayCases
