#include "LockPageController.h"

#include "base/TimeText.h"
#include "parental/ScreenTime.h"

void LockPageController::setScreenTime(ScreenTime *screenTime)
{
    if (m_screenTime == screenTime)
        return;
    if (m_screenTime)
        disconnect(m_screenTime, nullptr, this, nullptr);
    m_screenTime = screenTime;
    if (m_screenTime)
        connect(m_screenTime, &ScreenTime::changed, this, &LockPageController::changed);
    emit changed();
}

bool LockPageController::isDaily() const
{
    return m_screenTime && m_screenTime->lockKind() == LockKind::Daily;
}

QString LockPageController::title() const
{
    return isDaily() ? QStringLiteral("今天看够啦") : QStringLiteral("休息一下");
}

QString LockPageController::message() const
{
    return isDaily() ? QStringLiteral("今天的观看时间已经用完\n去玩点别的吧，明天再来看")
                     : QStringLiteral("看了好一会儿了\n让眼睛休息休息再继续吧");
}

QString LockPageController::countdown() const
{
    return isDaily() ? QString() : TimeText::lockCountdown(m_screenTime ? m_screenTime->restLeftSec() : 0);
}

void LockPageController::parentUnlock()
{
    if (m_screenTime)
        m_screenTime->parentUnlock(this);
}
