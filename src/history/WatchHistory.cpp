#include "WatchHistory.h"

#include "base/AppError.h"
#include "settings/Preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcHistory, "quillo.history")

const QString historyKey = QStringLiteral("watch_history");
const QString unreadableKey = QStringLiteral("watch_history_unreadable");

struct Decoded
{
    QList<HistoryEntry> entries;
    QStringList problems; // empty when every stored entry was read
};

Decoded decode(const QString &stored)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {{}, {parseError.errorString()}};
    if (!doc.isArray())
        return {{}, {QStringLiteral("not an array")}};

    Decoded decoded;
    const QJsonArray array = doc.array();
    for (qsizetype index = 0; index < array.size(); ++index) {
        const QString problem = QStringLiteral("entry %1: %2").arg(index);
        if (!array[index].isObject()) {
            decoded.problems.append(problem.arg(QStringLiteral("not an object")));
            continue;
        }
        try {
            decoded.entries.append(HistoryEntry::fromJson(array[index].toObject()));
        } catch (const ParseError &error) {
            decoded.problems.append(problem.arg(error.message()));
        }
    }
    return decoded;
}

// The store hands a one-item list back as a plain text.
QStringList storedList(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return {value.toString()};
    return value.toStringList();
}

} // namespace

WatchHistory::WatchHistory(QObject *parent) : QObject(parent)
{
}

WatchHistory &WatchHistory::i()
{
    static WatchHistory history;
    return history;
}

QCoro::Task<> WatchHistory::load()
{
    if (_loaded)
        co_return;
    const QVariant stored = Preferences::store().value(historyKey);
    if (stored.isValid()) {
        const QString text = stored.toString();
        Decoded decoded = decode(text);
        if (decoded.problems.isEmpty()) {
            m_entries = std::move(decoded.entries);
        } else {
            qCWarning(lcHistory).noquote()
                << QStringLiteral("[history] stored history could not be read in full (%1); "
                                  "kept aside under watch_history_unreadable, %2 entries kept")
                       .arg(decoded.problems.join(QStringLiteral("; ")))
                       .arg(decoded.entries.size());
            if (!text.isEmpty())
                keepAside(text);
            m_entries = std::move(decoded.entries);
            try {
                _save();
            } catch (const AppError &) {
                // The readable entries are in memory; the next record writes them again.
            }
        }
    }
    _loaded = true;
}

void WatchHistory::keepAside(const QString &unreadable)
{
    QStringList aside = storedList(Preferences::store().value(unreadableKey));
    if (aside.contains(unreadable))
        return;
    aside.append(unreadable);
    Preferences::store().setValue(unreadableKey, aside);
}

QCoro::Task<> WatchHistory::record(HistoryEntry entry)
{
    co_await load();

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

    _save();
    qCDebug(lcHistory).noquote() << QStringLiteral("[history] saved %1 pos=%2 n=%3")
                                        .arg(entry.key())
                                        .arg(entry.positionMs())
                                        .arg(m_entries.size());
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
    _save();
    co_return;
}

void WatchHistory::_save()
{
    QByteArray json = "[";
    for (const HistoryEntry &entry : m_entries) {
        if (json.size() > 1)
            json += ',';
        json += entry.toJson();
    }
    json += ']';
    Preferences::store().setValue(historyKey, QString::fromUtf8(json));
    if (!Preferences::flush()) {
        qCWarning(lcHistory).noquote() << QStringLiteral("[history] could not be written");
        throw AppError(QStringLiteral("观看历史保存失败"));
    }
}
