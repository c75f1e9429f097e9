#pragma once

#include "LockKind.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class AppSettings;
class KidLock;
class Screens;

// Counts the seconds the child watches and enforces the parent's rules: a
// rest break after a stretch of continuous watching, a daily limit, and a
// bedtime window. A one-second clock drives it; a second counts when a local
// player or a cast reports playing. When a rule fires, every player is
// paused, a cast is stopped and the lock page covers the application. Five
// minutes and one minute before the next break or the end of the day's time
// a toast tells the child. Bedtime locks from the first second inside its
// window, watching or not, and ends with it.
//
// The day's totals are kept for the last 30 days, for the parent's chart.
//
// Neither a restart nor the wall clock gives time back: seconds are measured
// on the monotonic clock, a running break and the continuous count are
// stored and picked up again at the next start, and the day only moves
// forwards, in the time zone in force when it began.
class ScreenTime : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the screen-time service")

public:
    ScreenTime(AppSettings &settings, KidLock &kidLock, QObject *parent = nullptr);
    ~ScreenTime() override;
    static ScreenTime &i();

    // Reads the stored counters and starts the clock; the lock page goes on `screens`.
    // A break still running from the last start shows its lock page again.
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

    // The lock page's parent button: the PIN ends the lock. For a daily lock
    // the parent then chooses fifteen more minutes today or no limit for the
    // rest of the day (nothing chosen: the lock stays); bedtime is lifted
    // for the rest of that night.
    QCoro::Task<> parentUnlock(QPointer<QObject> context);

    // What the parent adds with "再看 15 分钟".
    static constexpr int moreTimeSec = 15 * 60;
    static const QString moreTimeText;
    static const QString noLimitTodayText;

    std::optional<LockKind> lockKind() const { return m_lockKind; }
    int restLeftSec() const { return m_restLeftSec; }
    int todaySec() const { return m_todaySec; }
    int continuousSec() const { return m_continuousSec; }
    QString day() const { return m_day; }
    bool dailyUnlocked() const { return m_dailyUnlocked; }
    // Seconds the parent added to today's limit.
    int extraTodaySec() const { return m_extraSec; }
    // Where the bedtime window in force ends, in minutes after midnight.
    int bedtimeEndMin() const;
    // Whether that end is on the next calendar day: the night is still before
    // midnight. It turns with the day, which tells `changed`.
    bool bedtimeEndsTomorrow() const;
    // Seconds watched on each of the last `days` days, the oldest first and
    // today (the counters' day) last; a day without watching counts 0.
    QList<int> recentDays(int days) const;
    QDate dayDate() const { return m_dayDate; }

signals:
    void changed();

private:
    // A date as the counters store it; it is only compared for equality.
    static QString _fmtDay(QDate date);
    static QDate parseDay(const QString &day);

    struct PauseHook
    {
        QPointer<QObject> owner;
        std::function<void()> pause;
    };

    QCoro::Task<> runClock(quint64 generation);
    void restore(const QDateTime &now);
    void restoreTotals();
    // The date on which the bedtime window holding `now` began; none when
    // bedtime is off, `now` lies outside it, or the parent lifted that night.
    std::optional<QDate> bedtimeNight(const QDateTime &now) const;
    void followBedtime(const QDateTime &now);
    int dailyLimitSec() const;
    void showOwedLockPage();
    void _rollDay(const QDateTime &now);
    void warnBeforeLock();
    void _lock(LockKind kind);
    void _unlock();
    void _maybeSave();
    void _save();

    AppSettings &m_settings;
    KidLock &m_kidLock;
    QPointer<Screens> m_screens;
    quint64 m_clockGeneration = 0; // a new value stops the running clock
    bool m_localPlaying = false;
    bool m_castPlaying = false;
    QList<PauseHook> m_pauseHooks;
    std::function<void()> m_castStop;
    int m_continuousSec = 0;
    int m_todaySec = 0;
    int m_idleSec = 0;
    QString m_day;
    QDate m_dayDate;     // m_day as a date; invalid before the first day
    int m_dayOffsetSec = 0; // the UTC offset in force when the day began
    qint64 m_lastWatchedAt = 0; // wall-clock seconds since the epoch of the last watched second
    QDateTime m_lastNow;
    bool m_dailyUnlocked = false;
    int m_extraSec = 0;
    QString m_bedtimeLifted; // the night, as _fmtDay writes its first date
    QMap<QDate, int> m_totals; // seconds watched on earlier days
    std::optional<LockKind> m_lockKind;
    int m_restLeftSec = 0;
    bool m_dirty = false;
    int m_ticksSinceSave = 0;
    QPointer<QObject> m_lockPage;
    bool m_lockPageOwed = false; // a restored break waits for the screens to show its page
    // The minutes of the last warning given before the coming lock of each kind; 0: none yet.
    int m_restWarnedMin = 0;
    int m_dailyWarnedMin = 0;
};
