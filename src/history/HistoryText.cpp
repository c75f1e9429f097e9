#include "HistoryText.h"

#include "base/Clock.h"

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
