/*
 * Turns stored text into entries, gathering problems instead of throwing, and shortens text to a
 * byte limit.
 */
#include "StoredHistory.h"

#include "base/AppError.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace StoredHistory {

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
        // This fills %1 and leaves %2 for the reason, added once the entry turns out to be
        // unreadable.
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

QString beginningWithin(const QString &text, qsizetype bytes)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= bytes)
        return text;
    // utf8[cut] is the first byte left out; if it continues a character, the cut moves back to
    // that character's start. For "a中" (1 + 3 bytes) and a limit of 3, cut goes 3, 2, 1 and "a"
    // remains.
    qsizetype cut = bytes;
    while (cut > 0 && (uchar(utf8[cut]) & 0xC0) == 0x80) // a continuation byte
        --cut;
    return QString::fromUtf8(utf8.first(cut));
}

} // namespace StoredHistory
