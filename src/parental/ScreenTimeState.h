#pragma once

#include "LockKind.h"

#include <QDate>
#include <QMap>
#include <optional>

// What screen time has counted, as one value that the rules move on second
// by second.
struct ScreenTimeState
{
    // The day the counters belong to; invalid before the first.
    QDate day = {};
    // Seconds east of UTC in force when `day` began; the day ends at midnight of that zone.
    int dayOffsetSec = 0;
    int todaySec = 0;
    // The parent lifted the daily limit for `day`.
    bool dailyUnlocked = false;
    // Seconds the parent added to the daily limit of `day`.
    int extraSec = 0;
    // Seconds watched on earlier days; where it holds `day` too, `todaySec` counts.
    QMap<QDate, int> earlierDays = {};
    // The night on which the parent lifted bedtime, as the date its window
    // began; invalid: none.
    QDate bedtimeLifted = {};

    // Seconds of continuous watching.
    int continuousSec = 0;
    // Seconds without watching since the last watched second, while `continuousSec` is above 0.
    int idleSec = 0;
    // Wall-clock seconds since the epoch of the last watched second.
    qint64 lastWatchedAt = 0;

    std::optional<LockKind> lock = {};
    int restLeftSec = 0;

    // The minutes of the last warning given before the coming lock of each kind; 0: none yet.
    int restWarnedMin = 0;
    int dailyWarnedMin = 0;
};
