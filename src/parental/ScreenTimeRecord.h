#pragma once

#include <QDate>
#include <QMap>

// What the preference store keeps of screen time from one start to the next.
struct ScreenTimeRecord
{
    // Invalid: no day stored.
    QDate day = {};
    // Seconds east of UTC in force when `day` began.
    int dayOffsetSec = 0;
    int todaySec = 0;
    bool dailyUnlocked = false;
    int extraSec = 0;
    // The night on which the parent lifted bedtime; invalid: none.
    QDate bedtimeLifted = {};
    int continuousSec = 0;
    // Wall-clock seconds since the epoch (UTC) of the last watched second; 0: long ago.
    qint64 lastWatchedAt = 0;
    // Wall-clock seconds since the epoch (UTC) at which the running rest break ends; 0: no break.
    qint64 restUntil = 0;
    // Seconds watched on each day kept, `day` among them.
    QMap<QDate, int> days = {};

    bool operator==(const ScreenTimeRecord &) const = default;
};
