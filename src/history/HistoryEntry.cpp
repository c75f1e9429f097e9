#include "HistoryEntry.h"

#include "base/AppError.h"
#include "base/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QByteArray jsonString(const QString &text)
{
    // Let Qt escape the text, then drop the surrounding brackets.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

ParseError mistyped(const QString &member, const char *expected)
{
    return ParseError(QStringLiteral("history member \"%1\" is not %2").arg(member, QLatin1String(expected)));
}

QString text(const QJsonObject &object, const QString &member)
{
    const QJsonValue value = object.value(member);
    if (!value.isString())
        throw mistyped(member, "a text");
    return value.toString();
}

qint64 integer(const QJsonValue &value, const QString &member)
{
    const qint64 number = value.toInteger();
    if (!value.isDouble() || double(number) != value.toDouble())
        throw mistyped(member, "an integer");
    return number;
}

qint64 integer(const QJsonObject &object, const QString &member)
{
    return integer(object.value(member), member);
}

HistoryEntry::EpPositions positions(const QJsonObject &object)
{
    const QJsonValue value = object.value(QLatin1String("epPositions"));
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isObject())
        throw mistyped(QStringLiteral("epPositions"), "an object");
    HistoryEntry::EpPositions result;
    const QJsonObject map = value.toObject();
    for (auto it = map.begin(); it != map.end(); ++it)
        result.insert(it.key(), integer(it.value(), it.key()));
    return result;
}

} // namespace

HistoryEntry::HistoryEntry(QString key, QString title, QString cover, QString epBvid, qint64 cid, QString epTitle,
                           qint64 positionMs, qint64 durationMs, qint64 updatedAt, EpPositions epPositions)
    : m_key(std::move(key)), m_title(std::move(title)), m_cover(std::move(cover)), m_epBvid(std::move(epBvid)),
      m_cid(cid), m_epTitle(std::move(epTitle)), m_positionMs(positionMs), m_durationMs(durationMs),
      m_updatedAt(updatedAt), m_epPositions(std::move(epPositions))
{
}

qint64 HistoryEntry::nowMs()
{
    return Clock::current().now().toMSecsSinceEpoch();
}

QString HistoryEntry::positionKey(const QString &bvid, qint64 cid)
{
    return bvid + u':' + QString::number(cid);
}

qint64 HistoryEntry::posFor(const QString &bvid, qint64 cid) const
{
    return m_epPositions.value(positionKey(bvid, cid), 0);
}

QByteArray HistoryEntry::toJson() const
{
    QByteArray positions = "{";
    for (auto it = m_epPositions.cbegin(); it != m_epPositions.cend(); ++it) {
        if (positions.size() > 1)
            positions += ',';
        positions += jsonString(it.key()) + ':' + QByteArray::number(it.value());
    }
    positions += '}';

    return "{\"key\":" + jsonString(m_key) + ",\"title\":" + jsonString(m_title) + ",\"cover\":"
        + jsonString(m_cover) + ",\"epBvid\":" + jsonString(m_epBvid) + ",\"cid\":" + QByteArray::number(m_cid)
        + ",\"epTitle\":" + jsonString(m_epTitle) + ",\"positionMs\":" + QByteArray::number(m_positionMs)
        + ",\"durationMs\":" + QByteArray::number(m_durationMs) + ",\"updatedAt\":"
        + QByteArray::number(m_updatedAt) + ",\"epPositions\":" + positions + '}';
}

HistoryEntry HistoryEntry::fromJson(const QJsonObject &object)
{
    return HistoryEntry(text(object, QStringLiteral("key")), text(object, QStringLiteral("title")),
                        text(object, QStringLiteral("cover")), text(object, QStringLiteral("epBvid")),
                        integer(object, QStringLiteral("cid")), text(object, QStringLiteral("epTitle")),
                        integer(object, QStringLiteral("positionMs")), integer(object, QStringLiteral("durationMs")),
                        integer(object, QStringLiteral("updatedAt")), positions(object));
}
