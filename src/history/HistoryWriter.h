#pragma once

#include "HistoryEntry.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPromise>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Writes the watch history to the preference store on a thread of its own,
// so that the UI thread never waits for the encoding and the disk. Writes
// happen in the order they were asked for; one still waiting when a newer
// one comes is dropped for it, as the newer list is the one that counts.
// Whatever is waiting is written before the writer goes.
class HistoryWriter
{
public:
    HistoryWriter();
    ~HistoryWriter();

    // Completes once this list, or a later one, is written; throws when
    // that write failed.
    QCoro::Task<> write(QList<HistoryEntry> entries);
    // Blocks until every write asked for so far is done.
    void flush();

private:
    struct Job
    {
        QList<HistoryEntry> entries;
        QString fileName; // of the store, as it was when the write was asked for
        int format;
        std::vector<QPromise<bool>> asked; // every write this one answers for
    };

    void _run();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<Job> m_waiting;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
};
