#pragma once

#include "LockKind.h"
#include "ScreenTimeRules.h"
#include "ScreenTimeStore.h"
#include "SecondClock.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class AppSettings;
class KidLock;
class Screens;

// Screen time for the rest of the application: the rules (ScreenTimeRules)
// fed each second by the clock, on the counters kept in the store, with the
// parent's settings. A second counts when a local player or a cast reports
// playing. When a lock begins, every player is paused, a cast is stopped and
// the lock page covers the application; lockComing tells of a lock ahead.
class ScreenTime : public QObject
{
    Q_OBJECT

public:
    ScreenTime(AppSettings &settings, KidLock &kidLock, QObject *parent = nullptr);
    static ScreenTime &i();

    // Reads the stored counters and starts the clock; the lock page goes on `screens`.
    // A lock picked up at the start (a break still running, bedtime) shows its page.
    void init(Screens &screens);
    // One watched (or not) second, ending at wall-clock time `now`.
    void tick(const QDateTime &now);

    // For players: whether the local engine plays, and how to pause it. A
    // hook is called at the start of every lock, in the order they were
    // added, while its owner exists; nothing is ever resumed.
    void setLocalPlaying(bool playing) { m_localPlaying = playing; }
    void addPauseHook(QObject *owner, std::function<void()> pause);
    void removePauseHook(QObject *owner);

    // For the cast session: whether the TV plays, and how to stop the cast.
    // The stop hook is set while a device is connected and cleared on
    // disconnect; a lock calls it without waiting.
    void setCastPlaying(bool playing) { m_castPlaying = playing; }
    void setCastStop(std::function<void()> stop) { m_castStop = std::move(stop); }

    // For the lock page: the parent entered the PIN and chose `lift`; false
    // when that lifted nothing (the lock ended or changed meanwhile).
    bool liftAsParent(ParentLift lift);
    // Whose PIN lifts a lock early, and where the lock page and its questions show.
    KidLock &kidLock() const { return m_kidLock; }
    Screens *screens() const;

    std::optional<LockKind> lockKind() const { return m_state.lock; }
    int restLeftSec() const { return m_state.restLeftSec; }
    int todaySec() const { return m_state.todaySec; }
    int continuousSec() const { return m_state.continuousSec; }
    // The counters' day as stored.
    QString day() const;
    QDate dayDate() const { return m_state.day; }
    bool dailyUnlocked() const { return m_state.dailyUnlocked; }
    // Seconds the parent added to today's limit.
    int extraTodaySec() const { return m_state.extraSec; }
    // Where the bedtime window in force ends, in minutes after midnight.
    int bedtimeEndMin() const;
    // Whether that end is on the next calendar day: the night is still before
    // midnight. It turns with the day, which tells `changed`.
    bool bedtimeEndsTomorrow() const;
    // Seconds watched on each of the last `days` days, the oldest first and
    // today (the counters' day) last; a day without watching counts 0.
    QList<int> recentDays(int days) const;

signals:
    void changed();
    // A lock of `kind` comes in `minutesLeft` minutes, rounded up.
    void lockComing(LockKind kind, int minutesLeft);

private:
    struct PauseHook
    {
        QPointer<QObject> owner;
        std::function<void()> pause;
    };

    ScreenTimeLimits _limits() const;
    void _apply(const ScreenTimeDecision &decision);
    void _beginLock();
    void _showOwedLockPage();
    void _hideLockPage();
    void _save();

    AppSettings &m_settings;
    KidLock &m_kidLock;
    QPointer<Screens> m_screens;
    ScreenTimeStore m_store;
    SecondClock m_clock;
    ScreenTimeState m_state;
    QDateTime m_lastNow; // the end of the last second counted
    bool m_localPlaying = false;
    bool m_castPlaying = false;
    QList<PauseHook> m_pauseHooks;
    std::function<void()> m_castStop;
    QPointer<QObject> m_lockPage;
    bool m_lockPageOwed = false; // a lock picked up at the start waits for the screens to show its page
};
