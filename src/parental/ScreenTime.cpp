/*
 * Connects the pure screen-time rules to the clock, the store, the players and the lock page.
 * init() restores the state and starts the clock; from then on each tick, like each choice of the
 * parent, yields a decision that _apply() carries out. The getters read the state that the last
 * decision left. Counters are written when a lock begins, when the parent lifts one, and when the
 * store asks for it during a tick.
 */
#include "ScreenTime.h"

#include "KidLock.h"
#include "base/Clock.h"
#include "base/Screens.h"
#include "settings/AppSettings.h"

ScreenTime::ScreenTime(AppSettings &settings, KidLock &kidLock, QObject *parent)
    : QObject(parent), m_settings(settings), m_kidLock(kidLock), m_clock([this] { tick(Clock::current().now()); })
{
}

ScreenTime &ScreenTime::i()
{
    static ScreenTime screenTime(AppSettings::i(), KidLock::i());
    return screenTime;
}

void ScreenTime::init(Screens &screens)
{
    m_screens = &screens;
    // Picking up a break or a pause needs the parent's limits, which the
    // root gate has not loaded yet at this point of the start.
    m_settings.load();
    m_lastNow = Clock::current().now();
    m_state = ScreenTimeRules::resume(m_store.load(m_lastNow), _limits(), m_lastNow);
    // Only a flag is kept, since showing the page may fail this early; tick() tries again each
    // second.
    m_lockPageOwed = m_state.lock.has_value();
    _showOwedLockPage();
    emit changed();
    m_clock.start();
}

void ScreenTime::tick(const QDateTime &now)
{
    m_lastNow = now;
    _showOwedLockPage();
    _apply(ScreenTimeRules::tick(m_state, _limits(), {now, m_localPlaying || m_castPlaying}));
    if (m_store.secondPassed())
        _save();
}

bool ScreenTime::liftAsParent(ParentLift lift)
{
    const ScreenTimeDecision decision = ScreenTimeRules::liftByParent(m_state, _limits(), m_lastNow, lift);
    _apply(decision);
    // Saved at once, so that a restart does not bring the lifted lock back.
    if (decision.lockEnds)
        _save();
    return decision.lockEnds;
}

ScreenTimeLimits ScreenTime::_limits() const
{
    return {m_settings.restAfterMin(),  m_settings.restMin(),         m_settings.dailyLimitMin(),
            m_settings.bedtimeOn(),     m_settings.bedtimeStartMin(), m_settings.bedtimeEndMin()};
}

void ScreenTime::_apply(const ScreenTimeDecision &decision)
{
    // The state goes in first: the hooks, the lock page and the slots run below read it through
    // the getters.
    m_state = decision.state;
    // One second can end bedtime and begin a daily lock; hiding first clears m_lockPage, so
    // _beginLock() shows a new page.
    if (decision.lockEnds)
        _hideLockPage();
    if (decision.lockBegins)
        _beginLock();
    if (decision.warning)
        emit lockComing(decision.warning->kind, decision.warning->minutesLeft);
    if (decision.changed)
        emit changed();
}

void ScreenTime::_beginLock()
{
    // Hooks may unregister themselves while they run.
    m_pauseHooks.removeIf([](const PauseHook &hook) { return !hook.owner; });
    // The loop runs over a copy, as removing a hook would change the list under it.
    const QList<PauseHook> hooks = m_pauseHooks;
    for (const PauseHook &hook : hooks) {
        // An earlier hook may have deleted this owner.
        if (hook.owner)
            hook.pause();
    }
    if (m_castStop) {
        // The copy keeps the function alive if stopping the cast clears m_castStop.
        const std::function<void()> stop = m_castStop;
        stop();
    }
    if (m_screens && !m_lockPage)
        m_lockPage = m_screens->showLockPage(this);
    _save();
}

// The screens of a start exist only once the window is shown, after init.
void ScreenTime::_showOwedLockPage()
{
    if (!m_lockPageOwed || !m_screens)
        return;
    m_lockPage = m_screens->showLockPage(this);
    m_lockPageOwed = !m_lockPage;
}

void ScreenTime::_hideLockPage()
{
    // A lock that ends before its page could show must not show it later.
    m_lockPageOwed = false;
    const QPointer<QObject> page = std::exchange(m_lockPage, nullptr);
    if (page && m_screens)
        m_screens->hideLockPage(page);
}

void ScreenTime::_save()
{
    m_store.save(ScreenTimeRules::record(m_state, m_lastNow));
}

void ScreenTime::addPauseHook(QObject *owner, std::function<void()> pause)
{
    for (PauseHook &hook : m_pauseHooks) {
        if (hook.owner == owner) {
            // A second hook for the same owner replaces the first and keeps its place in the
            // order.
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

Screens *ScreenTime::screens() const
{
    return m_screens;
}

QString ScreenTime::day() const
{
    return ScreenTimeStore::dayText(m_state.day);
}

int ScreenTime::bedtimeEndMin() const
{
    return m_settings.bedtimeEndMin();
}

bool ScreenTime::bedtimeEndsTomorrow() const
{
    return ScreenTimeRules::bedtimeEndsTomorrow(_limits(), m_lastNow);
}

QList<int> ScreenTime::recentDays(int days) const
{
    return ScreenTimeRules::recentDays(m_state, days);
}
