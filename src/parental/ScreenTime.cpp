#include "ScreenTime.h"

#include "KidLock.h"
#include "base/Clock.h"
#include "base/Screens.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"

using namespace std::chrono_literals;

namespace {
const QString dayKey = QStringLiteral("st_day");
const QString todayKey = QStringLiteral("st_today_sec");
const QString unlockedKey = QStringLiteral("st_daily_unlocked");
constexpr int ticksPerSave = 15;
} // namespace

ScreenTime::ScreenTime(AppSettings &settings, KidLock &kidLock, QObject *parent)
    : QObject(parent), m_settings(settings), m_kidLock(kidLock)
{
}

ScreenTime::~ScreenTime()
{
    ++m_clockGeneration;
}

ScreenTime &ScreenTime::i()
{
    static ScreenTime screenTime(AppSettings::i(), KidLock::i());
    return screenTime;
}

void ScreenTime::init(Screens &screens)
{
    m_screens = &screens;
    QSettings &store = Preferences::store();
    m_day = store.value(dayKey).toString();
    m_todaySec = store.value(todayKey).toInt();
    m_dailyUnlocked = store.value(unlockedKey).toBool();
    _rollDay(_fmtDay(Clock::current().now()));
    runClock(++m_clockGeneration);
}

QCoro::Task<> ScreenTime::runClock(quint64 generation)
{
    QPointer<ScreenTime> self(this);
    while (true) {
        co_await Clock::current().sleep(1s);
        if (!self || m_clockGeneration != generation)
            co_return;
        tick(Clock::current().now());
    }
}

void ScreenTime::tick(const QDateTime &now)
{
    _rollDay(_fmtDay(now));
    bool watching = false;
    if (m_lockKind == LockKind::Rest) {
        if (--m_restLeftSec <= 0)
            _unlock();
        emit changed();
    } else {
        // Nothing counts while a daily lock is on.
        watching = !m_lockKind && (m_localPlaying || m_castPlaying);
    }
    if (watching) {
        ++m_continuousSec;
        ++m_todaySec;
        m_idleSec = 0;
        m_dirty = true;
        const int dailyLimitMin = m_settings.dailyLimitMin();
        const int restAfterMin = m_settings.restAfterMin();
        if (dailyLimitMin >= 1 && !m_dailyUnlocked && m_todaySec >= dailyLimitMin * 60) {
            _lock(LockKind::Daily);
        } else if (restAfterMin > 0 && m_continuousSec >= restAfterMin * 60) {
            m_restLeftSec = m_settings.restMin() * 60;
            _lock(LockKind::Rest);
        }
        emit changed();
    } else if (m_continuousSec > 0 && !m_lockKind) {
        // A pause as long as one rest break counts as a rest.
        if (++m_idleSec >= m_settings.restMin() * 60)
            m_continuousSec = 0;
    }
    _maybeSave();
}

void ScreenTime::addPauseHook(QObject *owner, std::function<void()> pause)
{
    for (PauseHook &hook : m_pauseHooks) {
        if (hook.owner == owner) {
            hook.pause = std::move(pause);
            return;
        }
    }
    m_pauseHooks.append({owner, std::move(pause)});
}

void ScreenTime::removePauseHook(QObject *owner)
{
    m_pauseHooks.removeIf([owner](const PauseHook &hook) { return hook.owner == owner; });
}

QCoro::Task<> ScreenTime::parentUnlock(QPointer<QObject> context)
{
    QPointer<ScreenTime> self(this);
    const bool verified = co_await m_kidLock.verifyParent(context);
    if (!verified || !self)
        co_return;
    if (m_lockKind == LockKind::Daily) {
        m_dailyUnlocked = true;
        m_dirty = true;
    }
    _unlock();
    _save();
}

QString ScreenTime::_fmtDay(const QDateTime &time)
{
    const QDate date = time.toLocalTime().date();
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

void ScreenTime::_rollDay(const QString &day)
{
    if (day == m_day)
        return;
    m_day = day;
    m_todaySec = 0;
    m_dailyUnlocked = false;
    m_dirty = true;
    // The day's figure on screen starts again from zero now, not at the next watched second.
    emit changed();
}

void ScreenTime::_lock(LockKind kind)
{
    m_lockKind = kind;
    // Hooks may unregister themselves while they run.
    m_pauseHooks.removeIf([](const PauseHook &hook) { return !hook.owner; });
    const QList<PauseHook> hooks = m_pauseHooks;
    for (const PauseHook &hook : hooks) {
        if (hook.owner)
            hook.pause();
    }
    if (m_castStop) {
        const std::function<void()> stop = m_castStop;
        stop();
    }
    if (m_screens && !m_lockPage)
        m_lockPage = m_screens->showLockPage(this);
    _save();
}

void ScreenTime::_unlock()
{
    m_lockKind.reset();
    m_continuousSec = 0;
    m_idleSec = 0;
    m_restLeftSec = 0;
    const QPointer<QObject> page = std::exchange(m_lockPage, nullptr);
    if (page && m_screens)
        m_screens->hideLockPage(page);
    emit changed();
}

void ScreenTime::_maybeSave()
{
    if (++m_ticksSinceSave >= ticksPerSave)
        _save();
}

void ScreenTime::_save()
{
    m_ticksSinceSave = 0;
    if (!m_dirty)
        return;
    m_dirty = false;
    // A failed write is not reported; the next change writes everything again.
    QSettings &store = Preferences::store();
    store.setValue(dayKey, m_day);
    store.setValue(todayKey, m_todaySec);
    store.setValue(unlockedKey, m_dailyUnlocked);
    Preferences::flush();
}
