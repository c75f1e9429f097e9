/*
 * Words the warnings of a coming lock and forwards them as toasts.
 */
#include "LockWarnings.h"

#include "base/Screens.h"
#include "parental/ScreenTime.h"

namespace LockWarnings {

QString text(LockKind kind, int minutesLeft)
{
    return kind == LockKind::Daily ? QStringLiteral("今天还能看 %1 分钟").arg(minutesLeft)
                                   : QStringLiteral("还有 %1 分钟就要休息啦").arg(minutesLeft);
}

void show(ScreenTime &screenTime, Screens &screens)
{
    // With screens as the context object, the connection ends when either side is destroyed, so
    // the captured reference is not used after that.
    QObject::connect(&screenTime, &ScreenTime::lockComing, &screens,
                     [&screens](LockKind kind, int minutesLeft) { screens.showToast(text(kind, minutesLeft)); });
}

} // namespace LockWarnings
