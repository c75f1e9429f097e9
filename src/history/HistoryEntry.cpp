/*
 * Converts a history entry to and from JSON. toJson() writes the bytes directly in a fixed member
 * order, while fromJson() takes a parsed object and passes its members through helpers that throw
 * ParseError on a wrong type. Only epPositions may be absent. posFor() looks into that map by the
 * key positionKey() forms, and the map's keys are written to JSON as they stand.
 */
#include "HistoryEntry.h"

#include "base/AppError.h"
#include "base/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace {

// Appends the text as a JSON string.
void appendString(QByteArray &json, const QString &text)
{
    // Most texts need no escape, and the whole history is encoded on every
    // record: a document per text cost as much as writing the file.
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        // JSON requires escapes for control characters, the quotation mark and the backslash.
        // Surrogates also take the slower way through Qt, even in valid pairs. An empty text
        // counts as plain.
        return c.unicode() >= 0x20 && c != u'"' && c != u'\\' && !c.isSurrogate();
    });
    if (plain) {
        json += '"';
        json += text.toUtf8();
        json += '"';
        return;
    }
    // Let Qt escape the text, then drop the surrounding brackets.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // For the text a the array is ["a"], 5 bytes; 3 bytes from index 1 leave "a" with its
    // quotation marks.
    json += QByteArrayView(array).sliced(1, array.size() - 2);
}

ParseError mistyped(const QString &member, const char *expected)
{
    return ParseError(QStringLiteral("history member \"%1\" is not %2").arg(member, QLatin1String(expected)));
}

QString text(const QJsonObject &object, const QString &member)
{
    // A missing member yields an undefined value, so it fails with the same error as a wrong type.
    const QJsonValue value = object.value(member);
    if (!value.isString())
        throw mistyped(member, "a text");
    return value.toString();
}

qint64 integer(const QJsonValue &value, const QString &member)
{
    const qint64 number = value.toInteger();
    // toInteger() gives 0 for what it cannot convert. A text then fails isDouble(), and 1.5 fails
    // the comparison with 0, while a real 0 passes.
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
    // An absent or null map reads as empty; any other type but an object throws.
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isObject())
        throw mistyped(QStringLiteral("epPositions"), "an object");
    HistoryEntry::EpPositions result;
    const QJsonObject map = value.toObject();
    // The map key serves as the member name, so an error names the position that is not an
    // integer.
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

qint64 HistoryEntry::_nowMs()
{
    return Clock::current().now().toMSecsSinceEpoch();
}

QString HistoryEntry::positionKey(const QString &bvid, qint64 cid)
{
    // For example "abc" and 42 give "abc:42". Entries stored with such keys would no longer be
    // found by posFor() if the format changed.
    return bvid + u':' + QString::number(cid);
}

qint64 HistoryEntry::posFor(const QString &bvid, qint64 cid) const
{
    // An unknown key and a stored position of 0 both give 0.
    return m_epPositions.value(positionKey(bvid, cid), 0);
}

QByteArray HistoryEntry::toJson() const
{
    QByteArray json;
    // The size is only an estimate to save reallocations; longer texts make the array grow.
    json.reserve(256 + 32 * m_epPositions.size());
    // `member` brings its own comma or brace, quotation marks and colon, unescaped, so the calls
    // below must keep their order: the first opens the object.
    const auto text = [&](const char *member, const QString &value) {
        json += member;
        appendString(json, value);
    };
    const auto number = [&](const char *member, qint64 value) {
        json += member;
        json += QByteArray::number(value);
    };
    text("{\"key\":", m_key);
    text(",\"title\":", m_title);
    text(",\"cover\":", m_cover);
    text(",\"epBvid\":", m_epBvid);
    number(",\"cid\":", m_cid);
    text(",\"epTitle\":", m_epTitle);
    number(",\"positionMs\":", m_positionMs);
    number(",\"durationMs\":", m_durationMs);
    number(",\"updatedAt\":", m_updatedAt);
    json += ",\"epPositions\":{";
    for (auto it = m_epPositions.cbegin(); it != m_epPositions.cend(); ++it) {
        // The comma goes before each pair but the first, so an empty map gives "{}".
        if (it != m_epPositions.cbegin())
            json += ',';
        appendString(json, it.key());
        json += ':';
        json += QByteArray::number(it.value());
    }
    // Closes the map, then the entry.
    json += "}}";
    return json;
}

HistoryEntry HistoryEntry::fromJson(const QJsonObject &object)
{
    // Members not named here are ignored. Arguments have no fixed order of evaluation, so with
    // several bad members the one reported may vary.
    return HistoryEntry(text(object, QStringLiteral("key")), text(object, QStringLiteral("title")),
                        text(object, QStringLiteral("cover")), text(object, QStringLiteral("epBvid")),
                        integer(object, QStringLiteral("cid")), text(object, QStringLiteral("epTitle")),
                        integer(object, QStringLiteral("positionMs")), integer(object, QStringLiteral("durationMs")),
                        integer(object, QStringLiteral("updatedAt")), positions(object));
}
