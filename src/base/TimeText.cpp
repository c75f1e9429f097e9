/*
 * Turns times and durations into display text, each format with its own rules for hours, padding
 * and negative input. The parts come from integer division and remainder, so what is left below
 * the smallest unit shown is cut off, not rounded.
 */
#include "TimeText.h"

#include <algorithm>
#include <cmath>

namespace TimeText {

namespace {

QString padded(qint64 value, int width = 2)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// The remainder of value by divisor, taken non-negative.
qint64 positiveMod(qint64 value, qint64 divisor)
{
    // C++'s % keeps the dividend's sign: -5 % 60 is -5, and adding 60 before reducing again gives
    // 55.
    return (value % divisor + divisor) % divisor;
}

// Whole minutes, however many, then the seconds; a negative value reads 0:00.
QString minutesAndSeconds(int seconds)
{
    seconds = std::max(seconds, 0);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(padded(seconds % 60));
}

} // namespace

QString historyClock(qint64 ms)
{
    // 3,725,999 ms becomes 3725 s and reads 1:02:05; 65,000 ms reads 1:05.
    const qint64 s = std::max<qint64>(ms, 0) / 1000;
    const qint64 h = s / 3600;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(padded(s % 3600 / 60), padded(s % 60));
    return QStringLiteral("%1:%2").arg(s / 60).arg(padded(s % 60));
}

QString cardDuration(qint64 seconds)
{
    const qint64 h = seconds / 3600;
    // A negative length wraps round without a minus sign: -5 gives 3595 / 60 = 59 minutes and 55
    // seconds, so 59:55.
    const qint64 m = positiveMod(seconds, 3600) / 60;
    const QString ss = padded(positiveMod(seconds, 60));
    if (h < 1)
        return QStringLiteral("%1:%2").arg(m).arg(ss);
    return QStringLiteral("%1:%2:%3").arg(h).arg(padded(m), ss);
}

QString playerClock(double seconds)
{
    // The stream's own figures: not a number reads zero, and a length beyond
    // any qint64 would be undefined to convert.
    constexpr double longest = 0x1p53;
    const qint64 s = std::isnan(seconds) ? 0 : qint64(std::floor(std::clamp(seconds, 0.0, longest)));
    const qint64 m = s / 60;
    // Minutes are padded below an hour too: 65 seconds reads 01:05, where historyClock() would
    // give 1:05.
    if (m >= 60)
        return QStringLiteral("%1:%2:%3").arg(m / 60).arg(padded(m % 60), padded(s % 60));
    return QStringLiteral("%1:%2").arg(padded(m), padded(s % 60));
}

QString lockCountdown(int seconds)
{
    return minutesAndSeconds(seconds);
}

QString remoteClock(int seconds)
{
    return minutesAndSeconds(seconds);
}

QString watchedToday(int seconds)
{
    // 3599 seconds still counts as 59 minutes; 3600 switches to the form with hours, with 0
    // minutes shown.
    const int minutes = seconds / 60;
    if (minutes < 60)
        return QStringLiteral("%1 分钟").arg(minutes);
    return QStringLiteral("%1 小时 %2 分钟").arg(minutes / 60).arg(minutes % 60);
}

QString clockOfDay(int minute)
{
    return QStringLiteral("%1:%2").arg(padded(minute / 60), padded(minute % 60));
}

QString logDuration(std::chrono::microseconds duration)
{
    const qint64 us = duration.count();
    // 3,661,000,042 µs reads 1:01:01.000042; the fraction needs all six digits, or 42 would look
    // like .42.
    return QStringLiteral("%1:%2:%3.%4")
        .arg(us / 3600000000)
        .arg(padded(us / 60000000 % 60), padded(us / 1000000 % 60), padded(us % 1000000, 6));
}

} // namespace TimeText
