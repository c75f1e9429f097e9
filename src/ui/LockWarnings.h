#pragma once

#include "parental/LockKind.h"

#include <QString>

class ScreenTime;
class Screens;

// The toasts that tell the child a lock is near.
namespace LockWarnings {

// "今天还能看 {m} 分钟" before the end of the day's time, "还有 {m} 分钟就要休息啦" before a break.
QString text(LockKind kind, int minutesLeft);

// From now on, each warning of `screenTime` is a toast on `screens`.
void show(ScreenTime &screenTime, Screens &screens);

} // namespace LockWarnings
