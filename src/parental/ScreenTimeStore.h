#pragma once

#include "ScreenTimeRecord.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Screen time's counters in the preference store, under their "st_" keys.
// Nothing read gives time back: a day or a total that cannot be read costs
// the day its remaining time, and is written back so.
class ScreenTimeStore
{
public:
    // What a start at `now` finds stored; unreadable values are logged and
    // read as the safe side.
    ScreenTimeRecord load(const QDateTime &now);
    // Writes `record` unless it is what was last written or read; a failed
    // write is not reported, and the next change writes everything again.
    void save(const ScreenTimeRecord &record);
    // Counts a second since the last save; true when a save is due.
    bool secondPassed();

    // A date as the counters store it ("2024-3-7"; "" for none); it is only compared for equality.
    static QString dayText(QDate date);
    // Invalid for anything dayText does not write.
    static QDate parseDay(const QString &text);

private:
    std::optional<ScreenTimeRecord> m_written; // none: the store differs from what was read
    int m_secondsSinceSave = 0;
};
