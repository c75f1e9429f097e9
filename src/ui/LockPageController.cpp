/*
 * Turns the state of a ScreenTime into the lock page's texts and runs the parent's unlock. Nothing
 * is cached: the getters ask the ScreenTime each time, and its changed signal is passed on so that
 * bindings read again. Without a ScreenTime the page shows the rest texts and a countdown from
 * zero.
 */
#include "LockPageController.h"

#include "base/Screens.h"
#include "base/TimeText.h"
#include "parental/KidLock.h"
#include "parental/ScreenTime.h"

void LockPageController::setScreenTime(ScreenTime *screenTime)
{
    if (m_screenTime == screenTime)
        return;
    // Without this, the previous object would go on triggering updates of this page.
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

bool LockPageController::isBedtime() const
{
    return m_screenTime && m_screenTime->lockKind() == LockKind::Bedtime;
}

QString LockPageController::title() const
{
    if (isBedtime())
        return QStringLiteral("该睡觉啦");
    return isDaily() ? QStringLiteral("今天看够啦") : QStringLiteral("休息一下");
}

QString LockPageController::message() const
{
    // isBedtime() is true only with a ScreenTime present, so the pointer needs no check inside
    // this branch.
    if (isBedtime())
        return QStringLiteral("现在是休息时间，%1 %2 再来看吧")
            .arg(m_screenTime->bedtimeEndsTomorrow() ? QStringLiteral("明天") : QStringLiteral("今天"),
                 TimeText::clockOfDay(m_screenTime->bedtimeEndMin()));
    return isDaily() ? QStringLiteral("今天的观看时间已经用完\n去玩点别的吧，明天再来看")
                     : QStringLiteral("看了好一会儿了\n让眼睛休息休息再继续吧");
}

QString LockPageController::countdown() const
{
    return countsDown() ? TimeText::lockCountdown(m_screenTime ? m_screenTime->restLeftSec() : 0) : QString();
}

QCoro::Task<> LockPageController::unlockAsParent()
{
    QPointer<LockPageController> self(this);
    QPointer<ScreenTime> screenTime = m_screenTime;
    if (!screenTime)
        co_return;
    const bool verified = co_await screenTime->kidLock().verifyParent(this);
    // Either object may have been destroyed while the PIN was being asked for, so both are checked
    // after each wait.
    if (!verified || !self || !screenTime)
        co_return;
    // The kind is read after the PIN, so it is the lock in force now that counts. Rest and bedtime
    // locks lift at once, without a further question.
    if (screenTime->lockKind() != LockKind::Daily) {
        screenTime->liftAsParent(ParentLift::ThisLock);
        co_return;
    }
    Screens *screens = screenTime->screens();
    if (!screens)
        co_return;
    ActionChoice choice;
    choice.title = QStringLiteral("家长解锁");
    // The order matters: index 0 is read below as more time and the other as no limit. Seconds
    // become whole minutes, so 900 would read as 15.
    choice.actions = QStringList{QStringLiteral("再看 %1 分钟").arg(ScreenTimeRules::moreTimeSec / 60),
                                 QStringLiteral("今天不再限制")};
    const std::optional<int> chosen = co_await screens->choose(std::move(choice));
    if (!chosen || !self || !screenTime)
        co_return;
    screenTime->liftAsParent(*chosen == 0 ? ParentLift::MoreTimeToday : ParentLift::NoLimitToday);
}
