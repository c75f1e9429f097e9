#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

// One watched video: the episode watched last and how far, plus the position
// reached in every episode of the video that was ever recorded.
class HistoryEntry
{
public:
    // Positions in milliseconds, keyed "{epBvid}:{cid}".
    using EpPositions = QMap<QString, qint64>;

    // updatedAt defaults to now, in milliseconds since the epoch.
    HistoryEntry(QString key, QString title, QString cover, QString epBvid, qint64 cid, QString epTitle,
                 qint64 positionMs, qint64 durationMs, qint64 updatedAt = _nowMs(), EpPositions epPositions = {});

    // The bvid the player was opened with; unique within the history.
    const QString &key() const { return m_key; }
    const QString &title() const { return m_title; }
    const QString &cover() const { return m_cover; }
    const QString &epBvid() const { return m_epBvid; }
    qint64 cid() const { return m_cid; }
    const QString &epTitle() const { return m_epTitle; }
    // 0 means the episode was finished.
    qint64 positionMs() const { return m_positionMs; }
    qint64 durationMs() const { return m_durationMs; }
    qint64 updatedAt() const { return m_updatedAt; }
    const EpPositions &epPositions() const { return m_epPositions; }

    // The episode's saved position; 0 when it was never recorded.
    qint64 posFor(const QString &bvid, qint64 cid) const;
    static QString positionKey(const QString &bvid, qint64 cid);

    // A compact JSON object with the members in a fixed order.
    QByteArray toJson() const;
    // Throws ParseError when a member is missing or mistyped.
    static HistoryEntry fromJson(const QJsonObject &object);

private:
    static qint64 _nowMs();

    QString m_key;
    QString m_title;
    QString m_cover;
    QString m_epBvid;
    qint64 m_cid;
    QString m_epTitle;
    qint64 m_positionMs;
    qint64 m_durationMs;
    qint64 m_updatedAt;
    EpPositions m_epPositions;
};
