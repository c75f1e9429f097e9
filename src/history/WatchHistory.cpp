#include "WatchHistory.h"

#include "HistoryLogging.h"
#include "StoredHistory.h"
#include "base/AppError.h"
#include "settings/Preferences.h"

#include <QPointer>

namespace {

const QString historyKey = QStringLiteral("watch_history");
const QString unreadableKey = QStringLiteral("watch_history_unreadable");
// What is kept of an unreadable history: its beginning, up to this many
// bytes of UTF-8, enough to see what went wrong with any realistic value.
constexpr qsizetype keptAsideBytes = 64 * 1024;

} // namespace

WatchHistory::WatchHistory(QObject *parent) : QObject(parent)
{
}

WatchHistory &WatchHistory::i()
{
    static WatchHistory history;
    // The last position recorded as the application closes is written too.
    static const bool flushedAtExit = (qAddPostRoutine([] { history.flush(); }), true);
    Q_UNUSED(flushedAtExit);
    return history;
}

QCoro::Task<> WatchHistory::load()
{
    if (m_loaded)
        co_return;
    const QVariant stored = Preferences::store().value(historyKey);
    if (stored.isValid()) {
        const QString text = stored.toString();
        StoredHistory::Decoded decoded = StoredHistory::decode(text);
        if (decoded.problems.isEmpty()) {
            m_entries = std::move(decoded.entries);
            _announceLoaded();
        } else {
            qCWarning(lcHistory).noquote()
                << QStringLiteral("[history] stored history could not be read in full (%1); "
                                  "kept aside under watch_history_unreadable, %2 entries kept")
                       .arg(decoded.problems.join(QStringLiteral("; ")))
                       .arg(decoded.entries.size());
            if (!text.isEmpty())
                _keepAside(text);
            m_entries = std::move(decoded.entries);
            m_loaded = true;
            _announceLoaded();
            try {
                co_await _save();
            } catch (const AppError &) {
                // The readable entries are in memory; the next record writes them again.
            }
            co_return;
        }
    }
    m_loaded = true;
}

// Whoever shows the list before it was read sees the stored entries appear.
void WatchHistory::_announceLoaded()
{
    if (m_entries.isEmpty())
        return;
    ++m_changes;
    emit changed();
}

// Only the latest unreadable text is kept, in its one-item list form (an
// earlier value, a longer list, is replaced), so the key stays small.
void WatchHistory::_keepAside(const QString &unreadable)
{
    const QString kept = StoredHistory::beginningWithin(unreadable, keptAsideBytes);
    if (kept.size() < unreadable.size())
        qCWarning(lcHistory).noquote() << QStringLiteral("[history] only the first %1 of %2 bytes kept aside")
                                              .arg(keptAsideBytes)
                                              .arg(unreadable.toUtf8().size());
    Preferences::store().setValue(unreadableKey, QStringList{kept});
}

QCoro::Task<> WatchHistory::record(HistoryEntry entry)
{
    QPointer<WatchHistory> self(this);
    co_await load();
    if (!self)
        co_return;

    HistoryEntry::EpPositions merged;
    if (const auto existing = find(entry.key()))
        merged = existing->epPositions();
    merged.insert(entry.epPositions());
    merged.insert(HistoryEntry::positionKey(entry.epBvid(), entry.cid()), entry.positionMs());
    HistoryEntry stored(entry.key(), entry.title(), entry.cover(), entry.epBvid(), entry.cid(), entry.epTitle(),
                        entry.positionMs(), entry.durationMs(), entry.updatedAt(), std::move(merged));

    m_entries.removeIf([&](const HistoryEntry &e) { return e.key() == entry.key(); });
    m_entries.prepend(std::move(stored));
    if (m_entries.size() > capacity)
        m_entries.erase(m_entries.begin() + capacity, m_entries.end());
    ++m_changes;
    emit changed();

    const qsizetype count = m_entries.size();
    co_await _save();
    qCDebug(lcHistory).noquote()
        << QStringLiteral("[history] saved %1 pos=%2 n=%3").arg(entry.key()).arg(entry.positionMs()).arg(count);
}

std::optional<HistoryEntry> WatchHistory::find(const QString &key) const
{
    for (const HistoryEntry &entry : m_entries)
        if (entry.key() == key)
            return entry;
    return std::nullopt;
}

QCoro::Task<> WatchHistory::clear()
{
    m_entries.clear();
    ++m_changes;
    emit changed();
    co_await _save();
}

QCoro::Task<> WatchHistory::_save()
{
    try {
        co_await m_writer.write(m_entries);
    } catch (const AppError &) {
        qCWarning(lcHistory).noquote() << QStringLiteral("[history] could not be written");
        throw;
    }
}

void WatchHistory::flush()
{
    m_writer.flush();
}
