#pragma once

// Standard types only: the Windows implementation is compiled without Qt.

// Holds back the system's switch-away shortcuts (SwitchAwayKeys) from every
// application while engaged, through a low-level keyboard hook on Windows. The
// hook runs on the thread that engaged it, which must pump messages (the UI
// thread does).
namespace SwitchAwayBlock {

// False when the system refused the hook.
bool engage();
void release();
bool engaged();

} // namespace SwitchAwayBlock
