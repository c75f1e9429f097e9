/*
 * Hands each list from the calling thread to a worker thread through a single slot, m_waiting.
 * write() fills the slot and suspends on a future; _run() empties it, writes through its own
 * QSettings and answers the promises. m_lock guards the slot and both flags.
 */
#include "HistoryWriter.h"

#include "base/AppError.h"
#include "settings/Preferences.h"

#include <QCoro/QCoroFuture>
#include <QSettings>

namespace {

const QString historyKey = QStringLiteral("watch_history");

QString encoded(const QList<HistoryEntry> &entries)
{
    QByteArray json = "[";
    for (const HistoryEntry &entry : entries) {
        if (json.size() > 1)
            json += ',';
        json += entry.toJson();
    }
    json += ']';
    return QString::fromUtf8(json);
}

} // namespace

// m_thread is declared last, so the lock, conditions and flags exist before _run() starts using
// them.
HistoryWriter::HistoryWriter() : m_thread([this] { _run(); }) {}

HistoryWriter::~HistoryWriter()
{
    {
        std::lock_guard locker(m_lock);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

QCoro::Task<> HistoryWriter::write(QList<HistoryEntry> entries)
{
    QPromise<bool> promise;
    QFuture<bool> written = promise.future();
    promise.start();
    // The store's file is read here, on the UI thread, which may move it (tests do).
    const QSettings &store = Preferences::store();
    {
        std::lock_guard locker(m_lock);
        std::vector<QPromise<bool>> asked;
        // The replaced job's promises move to the new one. If B and then C arrive while A is being
        // written, B's list is dropped and C's result answers both.
        if (m_waiting)
            asked = std::move(m_waiting->asked);
        asked.push_back(std::move(promise));
        m_waiting = Job{std::move(entries), store.fileName(), int(store.format()), std::move(asked)};
    }
    m_wake.notify_one();
    if (!co_await written)
        throw AppError(QStringLiteral("观看历史保存失败"));
}

void HistoryWriter::flush()
{
    std::unique_lock locker(m_lock);
    m_idle.wait(locker, [this] { return !m_waiting && !m_busy; });
}

void HistoryWriter::_run()
{
    std::unique_lock locker(m_lock);
    while (true) {
        m_wake.wait(locker, [this] { return m_waiting || m_stopping; });
        // Checked before m_stopping matters, so a job left at destruction is still written.
        if (!m_waiting)
            return; // stopping, with nothing left to write
        Job job = std::move(*m_waiting);
        m_waiting.reset();
        m_busy = true;
        // Unlocked during encoding and disk work, so write() can queue the next list without
        // waiting.
        locker.unlock();

        bool ok;
        {
            // A store of its own on this thread, over the UI thread's file.
            QSettings store(job.fileName, QSettings::Format(job.format));
            store.setValue(historyKey, encoded(job.entries));
            // setValue() alone may stay in memory; syncing first lets status() report a failed
            // write.
            store.sync();
            ok = store.status() == QSettings::NoError;
        }
        for (QPromise<bool> &promise : job.asked) {
            promise.addResult(ok);
            promise.finish();
        }

        locker.lock();
        m_busy = false;
        m_idle.notify_all();
    }
}
