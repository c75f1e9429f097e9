#pragma once

#include "LockKind.h"
#include "ScreenTimeLimits.h"
#include "ScreenTimeRecord.h"
#include "ScreenTimeState.h"

#include <QDateTime>
#include <QList>
#include <optional>

// One second of the clock, as it reaches the rules.
struct ClockSecond
{
    // The wall-clock time at its end.
    QDateTime now = {};
    // A local player or a cast played through it.
    bool watching = false;
};

// A lock that comes soon: its kind and the whole minutes, rounded up, before it.
struct LockWarning
{
    LockKind kind = LockKind::Rest;
    int minutesLeft = 0;

    bool operator==(const LockWarning &) const = default;
};

// What the parent chose at the lock page after the PIN.
enum class ParentLift {
    ThisLock,      // a rest break ends; bedtime is lifted for the rest of the night
    MoreTimeToday, // a daily lock: fifteen more minutes from now
    NoLimitToday,  // a daily lock: no daily limit for the rest of the day
};

// The state after a second or after the parent's word, and what that asks of
// the application. When a lock ends and another begins on one second, the
// end comes first.
struct ScreenTimeDecision
{
    ScreenTimeState state = {};
    // A new day began: the day's figure starts again from 0.
    bool dayBegan = false;
    // The lock ended: its page goes; nothing resumes.
    bool lockEnds = false;
    // A lock began: players pause, a cast stops, the lock page shows (the
    // page already shown stays, with the new lock's texts).
    std::optional<LockKind> lockBegins = {};
    std::optional<LockWarning> warning = {};
    // Something the screens show moved on.
    bool changed = false;
};

// The rules of screen time, free of storage, clocks and screens: a rest break
// after a stretch of continuous watching, a daily limit that the parent may
// stretch or lift for the day, a bedtime window, and warnings before a lock.
// Neither a restart nor the wall clock gives time back.
namespace ScreenTimeRules {

// What the parent adds to the day with one "more time".
constexpr int moreTimeSec = 15 * 60;

// The state a start at `now` picks up from the stored record: a pause or a
// break goes on for what is left of it by the wall clock, a new day starts
// from 0, and inside bedtime the start is locked.
ScreenTimeState resume(const ScreenTimeRecord &record, const ScreenTimeLimits &limits, const QDateTime &now);

// One second of the clock.
ScreenTimeDecision tick(const ScreenTimeState &state, const ScreenTimeLimits &limits, const ClockSecond &second);

// The parent entered the PIN at the lock page at `now` and chose `lift`.
// Nothing changes when the lock went meanwhile or is not the kind `lift` is for.
ScreenTimeDecision liftByParent(const ScreenTimeState &state, const ScreenTimeLimits &limits, const QDateTime &now,
                                ParentLift lift);

// The daily rule: seconds left of today's limit, 0 or below once it is
// reached; none when no daily limit applies today.
std::optional<int> dailyLeftSec(const ScreenTimeState &state, const ScreenTimeLimits &limits);

// The rest rule: seconds of continuous watching left before a break, 0 or
// below once one is due; none when breaks are off.
std::optional<int> breakLeftSec(const ScreenTimeState &state, const ScreenTimeLimits &limits);

// The date on which the bedtime window holding `now` began; none when bedtime
// is off, `now` lies outside the window, or the parent lifted that night.
std::optional<QDate> bedtimeNight(const ScreenTimeState &state, const ScreenTimeLimits &limits, const QDateTime &now);

// Whether the bedtime window's end comes on the day after `now`'s date.
bool bedtimeEndsTomorrow(const ScreenTimeLimits &limits, const QDateTime &now);

// Seconds watched on each of the last `days` days, the oldest first and the
// counters' day last; a day without watching counts 0.
QList<int> recentDays(const ScreenTimeState &state, int days);

// What is stored of `state` at `now`.
ScreenTimeRecord record(const ScreenTimeState &state, const QDateTime &now);

} // namespace ScreenTimeRules
