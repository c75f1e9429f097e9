#pragma once

// Standard types only: the Windows keyboard hook uses it without Qt.

// The system shortcuts with which a child could switch away from the locked
// full-screen window on Windows: Alt+Tab, the Windows keys, Ctrl+Esc and
// Alt+Esc. Ctrl+Alt+Del never reaches an application and stays the system's.
namespace SwitchAwayKeys {

// Virtual-key codes as Windows numbers them.
enum VirtualKey : unsigned {
    Tab = 0x09,
    Escape = 0x1B,
    Delete = 0x2E,
    LeftWindows = 0x5B,
    RightWindows = 0x5C,
};

struct KeyPress
{
    unsigned virtualKey;
    bool alt;
    bool ctrl;
};

// True when the press belongs to one of those shortcuts, whether it goes down
// or up: both halves must be held back, or the system still reacts to the other.
bool swallows(KeyPress press);

} // namespace SwitchAwayKeys
