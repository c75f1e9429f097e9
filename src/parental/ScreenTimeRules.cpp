#include "ScreenTimeRules.h"

#include <algorithm>
#include <array>

namespace ScreenTimeRules {

namespace {

// How long before a lock the child is told, in minutes.
constexpr std::array warningMinutes{5, 1};

void endLock(ScreenTimeState &state)
{
    state.lock.reset();
    state.continuousSec = 0;
    state.idleSec = 0;
    state.restLeftSec = 0;
    state.restWarnedMin = 0;
}

// A clock set back never gives the day back, and a move to another time zone
// takes effect at the next midnight of the zone the day began in. True when
// a new day began.
bool rollDay(ScreenTimeState &state, const QDateTime &now)
{
    const QDate inDayZone = now.toUTC().addSecs(state.dayOffsetSec).date();
    if (state.day.isValid() && inDayZone <= state.day)
        return false;
    if (state.day.isValid()) {
        state.earlierDays.insert(state.day, state.todaySec);
        // After a move east the zone's own date may be ahead already: starting
        // there keeps the next day from following at once.
        state.day = std::max(inDayZone, now.date());
    } else {
        state.day = now.date();
    }
    state.dayOffsetSec = now.offsetFromUtc();
    state.todaySec = 0;
    state.dailyUnlocked = false;
    state.extraSec = 0;
    state.dailyWarnedMin = 0;
    return true;
}

// Five minutes and one minute ahead of the lock that would come first (the
// daily one when both would come together); each at most once before its
// lock, also when the parent moves the limit meanwhile.
std::optional<LockWarning> warnBeforeLock(ScreenTimeState &state, const ScreenTimeLimits &limits)
{
    const std::optional<int> dailyLeft = dailyLeftSec(state, limits);
    const std::optional<int> breakLeft = breakLeftSec(state, limits);
    if (!dailyLeft && !breakLeft)
        return std::nullopt;
    const bool daily = dailyLeft && (!breakLeft || *dailyLeft <= *breakLeft);
    const int minutesLeft = ((daily ? *dailyLeft : *breakLeft) + 59) / 60;
    int &warnedMin = daily ? state.dailyWarnedMin : state.restWarnedMin;
    if (std::ranges::find(warningMinutes, minutesLeft) == warningMinutes.end()
        || (warnedMin && warnedMin <= minutesLeft))
        return std::nullopt;
    warnedMin = minutesLeft;
    return LockWarning{daily ? LockKind::Daily : LockKind::Rest, minutesLeft};
}

// Bedtime takes over from a break; a daily lock stays what it is.
void followBedtime(ScreenTimeDecision &decision, const ScreenTimeLimits &limits, const QDateTime &now)
{
    ScreenTimeState &state = decision.state;
    const bool bedtime = bedtimeNight(state, limits, now).has_value();
    if (bedtime && (!state.lock || state.lock == LockKind::Rest)) {
        state.lock = LockKind::Bedtime;
        state.restLeftSec = 0;
        decision.lockBegins = LockKind::Bedtime;
        decision.changed = true;
    } else if (!bedtime && state.lock == LockKind::Bedtime) {
        endLock(state);
        decision.lockEnds = true;
        decision.changed = true;
    }
}

// A watched second while free: it counts, then the daily rule, else the
// rest rule, else perhaps a warning.
void countWatched(ScreenTimeDecision &decision, const ScreenTimeLimits &limits, const QDateTime &now)
{
    ScreenTimeState &state = decision.state;
    ++state.continuousSec;
    ++state.todaySec;
    state.idleSec = 0;
    state.lastWatchedAt = now.toSecsSinceEpoch();
    const std::optional<int> dailyLeft = dailyLeftSec(state, limits);
    const std::optional<int> breakLeft = breakLeftSec(state, limits);
    if (dailyLeft && *dailyLeft <= 0) {
        state.lock = LockKind::Daily;
        decision.lockBegins = LockKind::Daily;
    } else if (breakLeft && *breakLeft <= 0) {
        state.lock = LockKind::Rest;
        state.restLeftSec = limits.restMin * 60;
        decision.lockBegins = LockKind::Rest;
    } else {
        decision.warning = warnBeforeLock(state, limits);
    }
    decision.changed = true;
}

} // namespace

ScreenTimeState resume(const ScreenTimeRecord &record, const ScreenTimeLimits &limits, const QDateTime &now)
{
    ScreenTimeState state;
    state.day = record.day;
    state.dayOffsetSec = record.dayOffsetSec;
    state.todaySec = record.todaySec;
    state.dailyUnlocked = record.dailyUnlocked;
    state.extraSec = record.extraSec;
    state.earlierDays = record.days;
    state.bedtimeLifted = record.bedtimeLifted;
    state.lastWatchedAt = record.lastWatchedAt;

    // A pause that began before the restart goes on; a clock turned back since counts as no pause.
    const int restSec = limits.restMin * 60;
    const qint64 nowSec = now.toSecsSinceEpoch();
    const qint64 pause = std::max<qint64>(0, nowSec - record.lastWatchedAt);
    if (record.continuousSec > 0 && pause < restSec) {
        state.continuousSec = record.continuousSec;
        state.idleSec = int(pause);
    }
    // A break goes on where it was; a clock turned back since cannot make it longer than a whole break.
    const qint64 restLeft = std::min<qint64>(record.restUntil - nowSec, restSec);
    if (restLeft > 0) {
        state.lock = LockKind::Rest;
        state.restLeftSec = int(restLeft);
    }

    rollDay(state, now);
    if (!state.lock && bedtimeNight(state, limits, now))
        state.lock = LockKind::Bedtime;
    return state;
}

ScreenTimeDecision tick(const ScreenTimeState &before, const ScreenTimeLimits &limits, const ClockSecond &second)
{
    ScreenTimeDecision decision{before};
    ScreenTimeState &state = decision.state;
    decision.dayBegan = rollDay(state, second.now);
    decision.changed = decision.dayBegan;
    followBedtime(decision, limits, second.now);

    if (state.lock == LockKind::Rest) {
        if (--state.restLeftSec <= 0) {
            endLock(state);
            decision.lockEnds = true;
        }
        decision.changed = true; // every second of a break, for the countdown
    } else if (!state.lock && second.watching) { // nothing counts under any other lock
        countWatched(decision, limits, second.now);
    } else if (!state.lock && state.continuousSec > 0) {
        // A pause as long as one rest break counts as a rest.
        if (++state.idleSec >= limits.restMin * 60) {
            state.continuousSec = 0;
            state.restWarnedMin = 0;
        }
    }
    return decision;
}

ScreenTimeDecision liftByParent(const ScreenTimeState &before, const ScreenTimeLimits &limits, const QDateTime &now,
                                ParentLift lift)
{
    ScreenTimeDecision decision{before};
    ScreenTimeState &state = decision.state;
    // The lock may have ended while the parent typed, or turned into another kind.
    const bool daily = state.lock == LockKind::Daily;
    if (!state.lock || daily != (lift != ParentLift::ThisLock))
        return decision;
    switch (lift) {
    case ParentLift::MoreTimeToday:
        // Fifteen minutes from now, even when the day is already past its limit.
        state.extraSec += std::max(0, -dailyLeftSec(state, limits).value_or(0)) + moreTimeSec;
        state.dailyWarnedMin = 0;
        break;
    case ParentLift::NoLimitToday:
        state.dailyUnlocked = true;
        break;
    case ParentLift::ThisLock:
        if (state.lock == LockKind::Bedtime) {
            if (const std::optional<QDate> night = bedtimeNight(state, limits, now))
                state.bedtimeLifted = *night;
        }
        break;
    }
    endLock(state);
    decision.lockEnds = true;
    decision.changed = true;
    return decision;
}

std::optional<int> dailyLeftSec(const ScreenTimeState &state, const ScreenTimeLimits &limits)
{
    if (limits.dailyLimitMin < 1 || state.dailyUnlocked)
        return std::nullopt;
    return limits.dailyLimitMin * 60 + state.extraSec - state.todaySec;
}

std::optional<int> breakLeftSec(const ScreenTimeState &state, const ScreenTimeLimits &limits)
{
    if (limits.restAfterMin <= 0)
        return std::nullopt;
    return limits.restAfterMin * 60 - state.continuousSec;
}

std::optional<QDate> bedtimeNight(const ScreenTimeState &state, const ScreenTimeLimits &limits, const QDateTime &now)
{
    if (!limits.bedtimeOn)
        return std::nullopt;
    const int start = limits.bedtimeStartMin * 60;
    const int end = limits.bedtimeEndMin * 60;
    const int second = now.time().msecsSinceStartOfDay() / 1000;
    std::optional<QDate> night;
    if (start < end) {
        if (second >= start && second < end)
            night = now.date();
    } else if (start > end) { // across midnight
        if (second >= start)
            night = now.date();
        else if (second < end)
            night = now.date().addDays(-1);
    }
    if (night && *night == state.bedtimeLifted)
        return std::nullopt;
    return night;
}

bool bedtimeEndsTomorrow(const ScreenTimeLimits &limits, const QDateTime &now)
{
    return now.time().msecsSinceStartOfDay() >= limits.bedtimeEndMin * 60 * 1000;
}

QList<int> recentDays(const ScreenTimeState &state, int days)
{
    QList<int> seconds;
    for (int back = days - 1; back >= 0; --back)
        seconds.append(back == 0 ? state.todaySec : state.earlierDays.value(state.day.addDays(-back), 0));
    return seconds;
}

ScreenTimeRecord record(const ScreenTimeState &state, const QDateTime &now)
{
    ScreenTimeRecord record;
    record.day = state.day;
    record.dayOffsetSec = state.dayOffsetSec;
    record.todaySec = state.todaySec;
    record.dailyUnlocked = state.dailyUnlocked;
    record.extraSec = state.extraSec;
    record.bedtimeLifted = state.bedtimeLifted;
    record.continuousSec = state.continuousSec;
    record.lastWatchedAt = state.lastWatchedAt;
    record.restUntil = state.lock == LockKind::Rest ? now.toSecsSinceEpoch() + state.restLeftSec : 0;
    record.days = state.earlierDays;
    if (state.day.isValid())
        record.days.insert(state.day, state.todaySec);
    return record;
}

} // namespace ScreenTimeRules
