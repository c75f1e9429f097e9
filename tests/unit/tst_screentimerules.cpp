/*
 * Checks the screen time rules as plain functions: a row supplies a state or stored record, limits
 * and a time, and the result is compared with the row's expected values. Qt Test runs a "_data"
 * slot first to fill the table, then runs the slot of the same name once per row. Between them the
 * tables cover one second passing, a parent's lift, a start from a stored record, and a store and
 * start in sequence. What a decision asks for is flattened into one short text, so a row states
 * both what happens and that nothing else does.
 */
#include "parental/ScreenTimeRules.h"

#include <QTest>

// Qt Test carries table columns by meta type, so the project's own types need these declarations
// to be used in addColumn and QFETCH.
Q_DECLARE_METATYPE(ScreenTimeState)
Q_DECLARE_METATYPE(ScreenTimeLimits)
Q_DECLARE_METATYPE(ScreenTimeRecord)
Q_DECLARE_METATYPE(ParentLift)

namespace {

// Every time here is in UTC, so that no row depends on the machine's zone.
const QDate friday(2026, 3, 6);
// Must stay the day right after friday: the rows on midnight, on lifted nights and on recent days
// count on the two being neighbours.
const QDate saturday(2026, 3, 7);
QDateTime at(QDate date, int hour, int minute = 0, int second = 0)
{
    return QDateTime(date, QTime(hour, minute, second), Qt::UTC);
}
// Ten o'clock is outside the 21:00 to 07:00 night and far from midnight, so adding a few minutes
// changes neither the day nor the bedtime.
const QDateTime morning = at(saturday, 10);

// In the seconds that the states use: a break is due after 1800 watched in a row, lasts 600, and
// the day's limit is 3600. Many rows start one second short of these, so changing a number here
// means recalculating them.
const ScreenTimeLimits breaksAndHour{.restAfterMin = 30, .restMin = 10, .dailyLimitMin = 60};
// The night runs over midnight, so its end (minute 420) is smaller than its start (minute 1260).
// Both 22:00 and 01:00 are inside it.
const ScreenTimeLimits bedtimeAtNine{.restAfterMin = 30, .restMin = 10, .dailyLimitMin = 60, .bedtimeOn = true,
                                     .bedtimeStartMin = 21 * 60, .bedtimeEndMin = 7 * 60};

// The words returned here are part of the expected texts in the tables, so they must change
// together. The switch has no default, which lets a compiler warn when a new kind is not handled.
QString kindName(LockKind kind)
{
    switch (kind) {
    case LockKind::Rest:
        return QStringLiteral("rest");
    case LockKind::Daily:
        return QStringLiteral("daily");
    case LockKind::Bedtime:
        return QStringLiteral("bedtime");
    }
    return {};
}

QString lockName(const std::optional<LockKind> &lock)
{
    return lock ? kindName(*lock) : QString();
}

// What a decision asks of the application, in the order it is carried out.
QString events(const ScreenTimeDecision &decision)
{
    QStringList events;
    // The order of these checks fixes the order of the words in the expected texts; parts that
    // occur together are joined by a comma.
    if (decision.dayBegan)
        events << QStringLiteral("new day");
    if (decision.lockEnds)
        events << QStringLiteral("ends");
    if (decision.lockBegins)
        events << QStringLiteral("locks ") + kindName(*decision.lockBegins);
    // A warning for the break with 5 minutes left reads "warns rest 5", so both the kind and the
    // minutes are compared.
    if (decision.warning)
        events << QStringLiteral("warns %1 %2").arg(kindName(decision.warning->kind)).arg(decision.warning->minutesLeft);
    return events.join(QStringLiteral(", "));
}

} // namespace

// The rules alone: a state, the parent's limits and a time go in, a
// decision comes out. No window, no clock, no store.
class TestScreenTimeRules : public QObject
{
    Q_OBJECT

private slots:
    // Values are streamed in the order of the columns, and their types must match. The state is
    // the one before the second, the numbers are those after it. Fields left out of a state keep
    // their defaults, and those given must follow the order of their declaration.
    void oneSecond_data()
    {
        QTest::addColumn<ScreenTimeState>("before");
        QTest::addColumn<ScreenTimeLimits>("limits");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("watching");
        QTest::addColumn<QString>("events");
        QTest::addColumn<int>("todaySec");
        QTest::addColumn<int>("continuousSec");
        QTest::addColumn<int>("restLeftSec");
        // Expected true when the second is counted, a break counts down or something is announced,
        // and false when a pause or a standing daily lock leaves nothing to report.
        QTest::addColumn<bool>("changed");

        // The daily rule.
        QTest::newRow("the daily limit's last second")
            << ScreenTimeState{.day = saturday, .todaySec = 3599, .continuousSec = 100} << breaksAndHour << morning
            << true << "locks daily" << 3600 << 101 << 0 << true;
        // Both totals reach their limits at once, 3600 and 1800. The rest time left stays 0, which
        // shows that no break is started behind the daily lock.
        QTest::newRow("both rules on one second: the daily lock, no break")
            << ScreenTimeState{.day = saturday, .todaySec = 3599, .continuousSec = 1799} << breaksAndHour << morning
            << true << "locks daily" << 3600 << 1800 << 0 << true;
        // A restAfterMin of 0 turns breaks off, and dailyLimitMin is left at its default. The
        // total of 90000 s is 25 hours, more than a limit within one day could allow.
        QTest::newRow("no daily limit")
            << ScreenTimeState{.day = saturday, .todaySec = 90000} << ScreenTimeLimits{.restAfterMin = 0} << morning
            << true << "" << 90001 << 1 << 0 << true;
        // The total is well past 3600, so this would lock for the day if the lift were ignored.
        // The break still comes, with 10 * 60 = 600 s to go.
        QTest::newRow("lifted for the day: only the break")
            << ScreenTimeState{.day = saturday, .todaySec = 5000, .dailyUnlocked = true, .continuousSec = 1799}
            << breaksAndHour << morning << true << "locks rest" << 5001 << 1800 << 600 << true;
        // The extra 900 s move the limit to 4500, so reaching 3600 neither locks nor warns: 15
        // minutes are still left.
        QTest::newRow("more time moves the limit")
            << ScreenTimeState{.day = saturday, .todaySec = 3599, .extraSec = 900} << breaksAndHour << morning << true
            << "" << 3600 << 1 << 0 << true;
        QTest::newRow("the last second of more time")
            << ScreenTimeState{.day = saturday, .todaySec = 4499, .extraSec = 900} << breaksAndHour << morning << true
            << "locks daily" << 4500 << 1 << 0 << true;
        // Although watching is true, the total stays at 3600 and the lock is not announced a
        // second time.
        QTest::newRow("nothing counts under a daily lock")
            << ScreenTimeState{.day = saturday, .todaySec = 3600, .lock = LockKind::Daily} << breaksAndHour << morning
            << true << "" << 3600 << 0 << 0 << false;

        // The rest rule.
        QTest::newRow("the break's second")
            << ScreenTimeState{.day = saturday, .continuousSec = 1799} << breaksAndHour << morning << true
            << "locks rest" << 1 << 1800 << 600 << true;
        QTest::newRow("breaks off")
            << ScreenTimeState{.day = saturday, .continuousSec = 100000} << ScreenTimeLimits{.restAfterMin = 0}
            << morning << true << "" << 1 << 100001 << 0 << true;
        QTest::newRow("a paused second counts nothing")
            << ScreenTimeState{.day = saturday, .todaySec = 100, .continuousSec = 100} << breaksAndHour << morning
            << false << "" << 100 << 100 << 0 << false;
        // The 600th idle second equals the 10 minute break, so the stretch falls from 100 to 0. It
        // is still not reported as a change; a start works out the same zero from the time last
        // watched.
        QTest::newRow("a pause as long as a break ends the stretch")
            << ScreenTimeState{.day = saturday, .todaySec = 100, .continuousSec = 100, .idleSec = 599}
            << breaksAndHour << morning << false << "" << 100 << 0 << 0 << false;
        // The stretch stays at 1800 while the break runs and is cleared only when it ends.
        // Watching is true here, yet today's total does not grow.
        QTest::newRow("a break counts down, watching or not")
            << ScreenTimeState{.day = saturday, .continuousSec = 1800, .lock = LockKind::Rest, .restLeftSec = 2}
            << breaksAndHour << morning << true << "" << 0 << 1800 << 1 << true;
        // The second that ends the break belongs to the break: today's total stays 0 even though
        // watching is true.
        QTest::newRow("a break's last second frees and ends the stretch")
            << ScreenTimeState{.day = saturday, .continuousSec = 1800, .lock = LockKind::Rest, .restLeftSec = 1}
            << breaksAndHour << morning << true << "ends" << 0 << 0 << 0 << true;

        // Warnings, on watched seconds only.
        QTest::newRow("five minutes before the break")
            << ScreenTimeState{.day = saturday, .continuousSec = 1499} << breaksAndHour << morning << true
            << "warns rest 5" << 1 << 1500 << 0 << true;
        // The same second as in the row before, 1499 to 1500. Only restWarnedMin keeps the warning
        // from being repeated.
        QTest::newRow("a warning given is not given again")
            << ScreenTimeState{.day = saturday, .continuousSec = 1499, .restWarnedMin = 5} << breaksAndHour << morning
            << true << "" << 1 << 1500 << 0 << true;
        // After this second 60 s remain to the daily lock and 300 s to the break, so the daily
        // lock is the nearer one and is warned of with 1 minute.
        QTest::newRow("the lock that comes first is the one warned of")
            << ScreenTimeState{.day = saturday, .todaySec = 3539, .continuousSec = 1499, .restWarnedMin = 5}
            << breaksAndHour << morning << true << "warns daily 1" << 3540 << 1500 << 0 << true;
        // Both locks are exactly 300 s away, a point at which a watched second could warn; the
        // pause alone keeps it quiet.
        QTest::newRow("no warning while paused")
            << ScreenTimeState{.day = saturday, .todaySec = 3300, .continuousSec = 1500} << breaksAndHour << morning
            << false << "" << 3300 << 1500 << 0 << false;

        // Bedtime, by the wall clock.
        QTest::newRow("bedtime takes over a break")
            << ScreenTimeState{.day = saturday, .continuousSec = 1800, .lock = LockKind::Rest, .restLeftSec = 300}
            << bedtimeAtNine << at(saturday, 21) << false << "locks bedtime" << 0 << 1800 << 0 << true;
        // The start is inclusive: 21:00:00 is already bedtime, so today's total and the stretch
        // both stay at 100.
        QTest::newRow("bedtime begins while watching: that second counts nothing")
            << ScreenTimeState{.day = saturday, .todaySec = 100, .continuousSec = 100} << bedtimeAtNine
            << at(saturday, 21) << true << "locks bedtime" << 100 << 100 << 0 << true;
        QTest::newRow("bedtime leaves a daily lock as it is")
            << ScreenTimeState{.day = saturday, .todaySec = 3600, .lock = LockKind::Daily} << bedtimeAtNine
            << at(saturday, 21) << true << "" << 3600 << 0 << 0 << false;
        // The end is exclusive: 07:00:00 is free again. Unlike the last second of a break, this
        // one counts as watched.
        QTest::newRow("bedtime's end frees, and that second counts")
            << ScreenTimeState{.day = saturday, .lock = LockKind::Bedtime} << bedtimeAtNine << at(saturday, 7) << true
            << "ends" << 1 << 1 << 0 << true;
        // A night is named by the date on which it began, so 01:00 on Saturday belongs to Friday's
        // night.
        QTest::newRow("a night the parent lifted")
            << ScreenTimeState{.day = saturday, .bedtimeLifted = friday} << bedtimeAtNine << at(saturday, 1) << true
            << "" << 1 << 1 << 0 << true;

        // The day.
        QTest::newRow("the first second of a new day")
            << ScreenTimeState{.day = friday, .todaySec = 5000, .dailyUnlocked = true, .extraSec = 900}
            << breaksAndHour << at(saturday, 0) << true << "new day" << 1 << 1 << 0 << true;
        // The total of 5000 is dropped to 0 and the new day is announced even though the second
        // itself is not counted.
        QTest::newRow("a new day, paused: still told")
            << ScreenTimeState{.day = friday, .todaySec = 5000} << breaksAndHour << at(saturday, 0) << false
            << "new day" << 0 << 0 << 0 << true;
        // The date is earlier than the state's day, and the total carries on from 3599 to 3600 and
        // locks. Only a later date starts a new day, so a clock set back does not give a fresh
        // allowance.
        QTest::newRow("a clock set back keeps the day")
            << ScreenTimeState{.day = saturday, .todaySec = 3599} << breaksAndHour << at(friday, 10) << true
            << "locks daily" << 3600 << 1 << 0 << true;
    }
    void oneSecond()
    {
        QFETCH(ScreenTimeState, before);
        QFETCH(ScreenTimeLimits, limits);
        QFETCH(QDateTime, now);
        QFETCH(bool, watching);

        // The new state comes back inside the decision; the one passed in remains the reference
        // for the checks below.
        const ScreenTimeDecision decision = ScreenTimeRules::tick(before, limits, {now, watching});
        QTEST(events(decision), "events");
        QTEST(decision.state.todaySec, "todaySec");
        QTEST(decision.state.continuousSec, "continuousSec");
        QTEST(decision.state.restLeftSec, "restLeftSec");
        QTEST(decision.changed, "changed");
        // The lock needs no column because it follows from the events: a lock that begins is the
        // one held, one that ends leaves none, and otherwise the old one stays. Beginning is
        // looked at first, since bedtime can replace a break without an "ends".
        QCOMPARE(lockName(decision.state.lock),
                 decision.lockBegins ? kindName(*decision.lockBegins)
                                     : (decision.lockEnds ? QString() : lockName(before.lock)));
        // A new day takes the date of the clock and drops the lift and the extra time given for
        // the old one. The old total is kept under its own date, for example 5000 under friday.
        if (decision.dayBegan) {
            QCOMPARE(decision.state.day, now.date());
            QVERIFY(!decision.state.dailyUnlocked);
            QCOMPARE(decision.state.extraSec, 0);
            QCOMPARE(decision.state.earlierDays.value(before.day), before.todaySec);
        } else {
            // This also covers the clock set back: the time is on friday, but the day must remain
            // saturday.
            QCOMPARE(decision.state.day, before.day);
        }
    }

    // The parent's word at the lock page, after the PIN.
    void theParentLifts_data()
    {
        QTest::addColumn<ScreenTimeState>("before");
        QTest::addColumn<ScreenTimeLimits>("limits");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<ParentLift>("lift");
        QTest::addColumn<bool>("lifted");
        QTest::addColumn<int>("extraSec");
        QTest::addColumn<bool>("dailyUnlocked");
        QTest::addColumn<QDate>("bedtimeLifted");

        // The stretch and the warning already given are not zero, so that the checks after a lift
        // can see them being reset.
        const ScreenTimeState daily{.day = saturday, .todaySec = 3600, .continuousSec = 900, .lock = LockKind::Daily,
                                    .dailyWarnedMin = 1};
        ScreenTimeState pastTheLimit = daily;
        pastTheLimit.todaySec = 5000;
        // The first extra quarter of an hour is used up here: 3600 + 900 = 4500.
        ScreenTimeState moreTimeUsedUp = daily;
        moreTimeUsedUp.todaySec = 4500;
        moreTimeUsedUp.extraSec = 900;
        const ScreenTimeState rest{.day = saturday, .continuousSec = 1800, .lock = LockKind::Rest, .restLeftSec = 300};
        const ScreenTimeState bedtime{.day = saturday, .lock = LockKind::Bedtime};

        QTest::newRow("a break ends") << rest << breaksAndHour << morning << ParentLift::ThisLock << true << 0
                                      << false << QDate();
        QTest::newRow("more time: fifteen minutes") << daily << breaksAndHour << morning << ParentLift::MoreTimeToday
                                                    << true << 900 << false << QDate();
        // The overrun of 1400 s is added to the 900, giving 2300. The limit becomes 5900, which is
        // 900 s after the 5000 already watched; adding just 900 would leave the day over its
        // limit.
        QTest::newRow("more time past the limit: fifteen minutes from now")
            << pastTheLimit << breaksAndHour << morning << ParentLift::MoreTimeToday << true << 5000 - 3600 + 900
            << false << QDate();
        // Extra time adds up: 900 + 900 = 1800 moves the limit to 5400, again 900 s past the
        // total.
        QTest::newRow("more time again") << moreTimeUsedUp << breaksAndHour << morning << ParentLift::MoreTimeToday
                                         << true << 1800 << false << QDate();
        QTest::newRow("no limit today") << daily << breaksAndHour << morning << ParentLift::NoLimitToday << true << 0
                                        << true << QDate();
        QTest::newRow("bedtime before midnight: that night")
            << bedtime << bedtimeAtNine << at(saturday, 22) << ParentLift::ThisLock << true << 0 << false << saturday;
        // At 01:00 the night to lift is the one that began on friday. Storing saturday would lift
        // the coming evening and leave the current night locked.
        QTest::newRow("bedtime after midnight: the night that began the day before")
            << bedtime << bedtimeAtNine << at(saturday, 1) << ParentLift::ThisLock << true << 0 << false << friday;

        // The lock ended or changed while the parent typed: nothing happens.
        QTest::newRow("a daily lock is not lifted without a choice")
            << daily << breaksAndHour << morning << ParentLift::ThisLock << false << 0 << false << QDate();
        // More time answers a daily lock only, so bedtime stays and no extra time is booked.
        QTest::newRow("more time for a lock that turned into bedtime")
            << bedtime << bedtimeAtNine << at(saturday, 22) << ParentLift::MoreTimeToday << false << 0 << false
            << QDate();
        QTest::newRow("no lock any more") << ScreenTimeState{.day = saturday, .continuousSec = 30} << breaksAndHour
                                          << morning << ParentLift::ThisLock << false << 0 << false << QDate();
    }
    void theParentLifts()
    {
        QFETCH(ScreenTimeState, before);
        QFETCH(ScreenTimeLimits, limits);
        QFETCH(QDateTime, now);
        QFETCH(ParentLift, lift);
        QFETCH(bool, lifted);

        const ScreenTimeDecision decision = ScreenTimeRules::liftByParent(before, limits, now, lift);
        // A refused lift must be completely silent: no event, no change reported and the lock left
        // as it was.
        QCOMPARE(events(decision), lifted ? QStringLiteral("ends") : QString());
        QCOMPARE(decision.changed, lifted);
        QTEST(decision.state.extraSec, "extraSec");
        QTEST(decision.state.dailyUnlocked, "dailyUnlocked");
        QTEST(decision.state.bedtimeLifted, "bedtimeLifted");
        QCOMPARE(lockName(decision.state.lock), lifted ? QString() : lockName(before.lock));
        // Every lift starts a fresh stretch, whichever lock it ends. With the 1800 s of the break
        // row kept, the next break would be due at once.
        if (lifted) {
            QCOMPARE(decision.state.continuousSec, 0);
            QCOMPARE(decision.state.restLeftSec, 0);
        } else {
            QCOMPARE(decision.state.continuousSec, before.continuousSec);
        }
        if (lift == ParentLift::MoreTimeToday && lifted) {
            QCOMPARE(decision.state.dailyWarnedMin, 0); // the new time brings its own warnings
            // Holds for all the rows that grant more time, whatever was watched before: in the
            // overrun row, 3600 + 2300 - 5000 = 900.
            QCOMPARE(ScreenTimeRules::dailyLeftSec(decision.state, limits), std::optional(ScreenTimeRules::moreTimeSec));
        }
    }

    // A start picks up the stored record by the wall clock.
    void aStartPicksUp_data()
    {
        QTest::addColumn<ScreenTimeRecord>("record");
        QTest::addColumn<ScreenTimeLimits>("limits");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("lock");
        QTest::addColumn<int>("restLeftSec");
        QTest::addColumn<int>("continuousSec");
        QTest::addColumn<int>("idleSec");
        QTest::addColumn<int>("todaySec");

        // A record holds points in time as seconds since the epoch, while a state holds seconds
        // left or idle. The rows are therefore written as distances from this moment.
        const qint64 nowSec = morning.toSecsSinceEpoch();
        QTest::newRow("nothing stored") << ScreenTimeRecord{} << breaksAndHour << morning << "" << 0 << 0 << 0 << 0;
        QTest::newRow("today's total") << ScreenTimeRecord{.day = saturday, .todaySec = 3000} << breaksAndHour
                                       << morning << "" << 0 << 0 << 0 << 3000;
        // The lift belongs to yesterday as well and must not carry over; the slot checks that for
        // each row.
        QTest::newRow("yesterday's total starts a new day")
            << ScreenTimeRecord{.day = friday, .todaySec = 3000, .dailyUnlocked = true} << breaksAndHour << morning
            << "" << 0 << 0 << 0 << 0;
        QTest::newRow("a break with 300 s left") << ScreenTimeRecord{.day = saturday, .restUntil = nowSec + 300}
                                                 << breaksAndHour << morning << "rest" << 300 << 0 << 0 << 0;
        // A break whose end is exactly now has 0 s left and counts as over.
        QTest::newRow("a break over") << ScreenTimeRecord{.day = saturday, .restUntil = nowSec} << breaksAndHour
                                      << morning << "" << 0 << 0 << 0 << 0;
        // The stored end is a day away, but the rest left is capped at the break's own length of
        // 600 s.
        QTest::newRow("a clock turned back during a break: a whole break at most")
            << ScreenTimeRecord{.day = saturday, .restUntil = nowSec + 86400} << breaksAndHour << morning << "rest"
            << 600 << 0 << 0 << 0;
        // The 599 s since the last watched second become idle time, so a single further paused
        // second would complete the break.
        QTest::newRow("a pause shorter than a break goes on")
            << ScreenTimeRecord{.day = saturday, .continuousSec = 990, .lastWatchedAt = nowSec - 599} << breaksAndHour
            << morning << "" << 0 << 990 << 599 << 0;
        QTest::newRow("a pause as long as a break was a rest")
            << ScreenTimeRecord{.day = saturday, .continuousSec = 990, .lastWatchedAt = nowSec - 600} << breaksAndHour
            << morning << "" << 0 << 0 << 0 << 0;
        // The distance to the last watched second is negative here. It is taken as no idle time at
        // all, and the stretch of 990 is kept.
        QTest::newRow("a clock turned back since the last watched second")
            << ScreenTimeRecord{.day = saturday, .continuousSec = 990, .lastWatchedAt = nowSec + 86400}
            << breaksAndHour << morning << "" << 0 << 990 << 0 << 0;
        // The record says nothing of a lock; bedtime is worked out from the limits and the time of
        // the start.
        QTest::newRow("inside bedtime") << ScreenTimeRecord{.day = saturday} << bedtimeAtNine << at(saturday, 22)
                                        << "bedtime" << 0 << 0 << 0 << 0;
        QTest::newRow("inside a night the parent lifted")
            << ScreenTimeRecord{.day = saturday, .bedtimeLifted = saturday} << bedtimeAtNine << at(saturday, 22) << ""
            << 0 << 0 << 0 << 0;
        // The break is restored with its 60 s even though 22:00 is inside the night. The next tick
        // is what hands it over to bedtime.
        QTest::newRow("a break picked up inside bedtime stays a break until the next second")
            << ScreenTimeRecord{.day = saturday, .restUntil = at(saturday, 22).toSecsSinceEpoch() + 60}
            << bedtimeAtNine << at(saturday, 22) << "rest" << 60 << 0 << 0 << 0;
    }
    void aStartPicksUp()
    {
        QFETCH(ScreenTimeRecord, record);
        QFETCH(ScreenTimeLimits, limits);
        QFETCH(QDateTime, now);

        const ScreenTimeState state = ScreenTimeRules::resume(record, limits, now);
        QTEST(lockName(state.lock), "lock");
        QTEST(state.restLeftSec, "restLeftSec");
        QTEST(state.continuousSec, "continuousSec");
        QTEST(state.idleSec, "idleSec");
        QTEST(state.todaySec, "todaySec");
        QCOMPARE(state.day, now.date());
        // The lift survives a start only when it was recorded for the same date.
        QCOMPARE(state.dailyUnlocked, record.dailyUnlocked && record.day == now.date());
    }

    // What is stored of a state is what the next start picks up, less the
    // time the application was closed.
    void whatIsStoredIsPickedUp_data()
    {
        QTest::addColumn<ScreenTimeState>("state");
        QTest::addColumn<int>("closedSec");
        QTest::addColumn<QString>("lock");
        QTest::addColumn<int>("restLeftSec");
        QTest::addColumn<int>("continuousSec");

        const qint64 nowSec = morning.toSecsSinceEpoch();
        // Last watched at the moment of storing, so the seconds closed are exactly the idle
        // seconds found at the next start.
        const ScreenTimeState watched{.day = saturday, .todaySec = 2000, .dailyUnlocked = true, .extraSec = 900,
                                      .earlierDays = {{friday, 1200}}, .continuousSec = 990, .lastWatchedAt = nowSec};
        ScreenTimeState resting = watched;
        resting.continuousSec = 0;
        resting.lock = LockKind::Rest;
        resting.restLeftSec = 400;

        QTest::newRow("watching, back at once") << watched << 0 << "" << 0 << 990;
        // Being closed for 600 s counts as a full break, so the stretch of 990 is gone.
        QTest::newRow("watching, back after a break's length") << watched << 600 << "" << 0 << 0;
        QTest::newRow("a break, back at once") << resting << 0 << "rest" << 400 << 0;
        // The break runs on while the application is closed: 400 - 300 = 100 s are left.
        QTest::newRow("a break, back 300 s later") << resting << 300 << "rest" << 100 << 0;
        QTest::newRow("a break, back after its end") << resting << 400 << "" << 0 << 0;
    }
    void whatIsStoredIsPickedUp()
    {
        QFETCH(ScreenTimeState, state);
        QFETCH(int, closedSec);

        // The time is needed to turn the seconds left of a break into a fixed end, here 400 s
        // after morning.
        const ScreenTimeRecord record = ScreenTimeRules::record(state, morning);
        const ScreenTimeState picked = ScreenTimeRules::resume(record, breaksAndHour, morning.addSecs(closedSec));
        QTEST(lockName(picked.lock), "lock");
        QTEST(picked.restLeftSec, "restLeftSec");
        QTEST(picked.continuousSec, "continuousSec");
        QCOMPARE(picked.day, state.day);
        QCOMPARE(picked.todaySec, state.todaySec);
        QCOMPARE(picked.dailyUnlocked, state.dailyUnlocked);
        QCOMPARE(picked.extraSec, state.extraSec);
        // The days come oldest first and end with today. Thursday has no entry and reads as 0,
        // followed by friday's 1200 and today's 2000.
        QCOMPARE(ScreenTimeRules::recentDays(picked, 3), (QList<int>{0, 1200, state.todaySec}));
    }
};

// Runs the slots with a core application and no window system, so the tests also work on a machine
// without a display.
QTEST_GUILESS_MAIN(TestScreenTimeRules)
#include "tst_screentimerules.moc"
