#pragma once

#include "HistoryEntry.h"
#include "HistoryWriter.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <optional>

// The watched videos, most recent first, stored under "watch_history" and
// read on first use. Every record and clear, and a load that read entries,
// bumps `changes`.
class WatchHistory : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int changes READ changes NOTIFY changed)

public:
    static constexpr int capacity = 200;

    explicit WatchHistory(QObject *parent = nullptr);
    static WatchHistory &i();

    int changes() const { return m_changes; }
    const QList<HistoryEntry> &entries() const { return m_entries; }

    // Reads the stored list once. A stored text that cannot be read in full
    // is kept aside under "watch_history_unreadable" (the latest such text
    // only, its first 64 KiB) and only its readable entries are kept, so one
    // bad value never blocks playback.
    QCoro::Task<> load();
    // Merges the entry's episode positions into the video's, moves the video
    // to the front and saves; throws when the store cannot be written.
    QCoro::Task<> record(HistoryEntry entry);
    // Does not load: callers load first.
    std::optional<HistoryEntry> find(const QString &key) const;
    QCoro::Task<> clear();
    // Blocks until every save asked for so far is written.
    void flush();

signals:
    void changed();

private:
    // Writes the entries as they are now, off the UI thread.
    QCoro::Task<> _save();
    void _keepAside(const QString &unreadable);
    void _announceLoaded();

    int m_changes = 0;
    QList<HistoryEntry> m_entries;
    bool m_loaded = false;
    HistoryWriter m_writer;
};
