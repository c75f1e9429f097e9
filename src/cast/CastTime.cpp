/*
 * Converts between whole seconds and the colon-separated texts of a renderer. Reading works from
 * left to right, multiplying the total by 60 before each field: "1:02:05.9" loses its fraction and
 * gives 1, 62, then 3725.
 */
#include "CastTime.h"

#include <QStringList>
#include <limits>

namespace CastTime {

QString text(int seconds)
{
    const auto part = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return part(seconds / 3600) + u':' + part(seconds % 3600 / 60) + u':' + part(seconds % 60);
}

namespace {

bool allDigits(QStringView field)
{
    // An empty field is refused, so "1::05" fails although a wholly blank text reads as zero.
    if (field.isEmpty())
        return false;
    for (const QChar c : field)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

std::optional<int> read(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    QStringList fields = trimmed.split(u':');
    // Only the seconds may carry a fraction.
    QString &last = fields.last();
    if (const qsizetype dot = last.indexOf(u'.'); dot >= 0) {
        if (!allDigits(QStringView(last).mid(dot + 1)))
            return std::nullopt;
        last.truncate(dot);
    }
    qint64 total = 0;
    for (const QString &field : std::as_const(fields)) {
        // Nine digits at most fit toLongLong, and with the total checked against int after each
        // field, the qint64 sum can't overflow.
        if (!allDigits(field) || field.size() > 9)
            return std::nullopt;
        total = total * 60 + field.toLongLong();
        if (total > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return static_cast<int>(total);
}

} // namespace CastTime
