#include "HistoryText.h"

#include "base/Clock.h"

#include <algorithm>

QString relativeDay(qint64 ms)
{
    const QDate day = QDateTime::fromMSecsSinceEpoch(ms).date();
    const QDate today = Clock::current().now().toLocalTime().date();
    // Calendar days, not 24-hour spans: a night that loses an hour to summer
    // time must not turn yesterday into today.
    const qint64 days = day.daysTo(today);
    if (days <= 0)
        return QStringLiteral("今天");
    if (days == 1)
        return QStringLiteral("昨天");
    return QStringLiteral("%1 天前").arg(days);
}

QString fmtMs(qint64 ms)
{
    const qint64 s = std::max<qint64>(ms, 0) / 1000;
    const qint64 h = s / 3600;
    const qint64 m = s % 3600 / 60;
    const QString ss = QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(ss);
    return QStringLiteral("%1:%2").arg(m).arg(ss);
}
