#include "ScreenTimeStore.h"

#include "settings/Preferences.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {
const QString dayKey = QStringLiteral("st_day");
const QString todayKey = QStringLiteral("st_today_sec");
const QString unlockedKey = QStringLiteral("st_daily_unlocked");
// Integer, seconds east of UTC in force when "st_day" began; absent: the
// offset in force at start. The day ends at midnight of that zone.
const QString dayOffsetKey = QStringLiteral("st_day_offset_sec");
// Integer, the continuous watching count in seconds; absent: 0.
const QString continuousKey = QStringLiteral("st_continuous_sec");
// Integer, wall-clock seconds since the epoch (UTC) of the last watched
// second, so a restart knows how long the pause was; absent: 0 (long ago).
const QString lastWatchedKey = QStringLiteral("st_last_watched_at");
// Integer, wall-clock seconds since the epoch (UTC) at which the running rest
// break ends; absent or 0: no break.
const QString restUntilKey = QStringLiteral("st_rest_until");
// Integer, seconds the parent added to the daily limit of "st_day"; absent: 0.
const QString extraKey = QStringLiteral("st_today_extra_sec");
// Text, the night on which the parent lifted bedtime, as the date its window
// began in the form of "st_day"; absent or "": none.
const QString bedtimeLiftedKey = QStringLiteral("st_bedtime_lifted");
// Text, a JSON object from days in the form of "st_day" to the seconds
// watched on them, for the last 30 days up to "st_day"; older days are
// dropped at each write; absent: no days.
const QString totalsKey = QStringLiteral("st_daily_totals");
constexpr int keptDays = 30;
constexpr int secondsPerSave = 15;
// What a day's total counts as when its stored value cannot be trusted: the
// limit is reached, whatever the parent has set.
constexpr int forfeitedDaySec = 24 * 3600;
// No day holds more than this, even one stretched by a move across time zones.
constexpr int longestDaySec = 2 * 24 * 3600;

// A day that cannot be read is left out; the others are kept.
QMap<QDate, int> readDays()
{
    QMap<QDate, int> totals;
    const QVariant stored = Preferences::store().value(totalsKey);
    if (!stored.isValid())
        return totals;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8());
    if (!document.isObject()) {
        Preferences::reportUnreadable(totalsKey, stored);
        return totals;
    }
    const QJsonObject days = document.object();
    for (auto day = days.begin(); day != days.end(); ++day) {
        const QDate date = ScreenTimeStore::parseDay(day.key());
        const double seconds = day.value().toDouble(-1);
        if (date.isValid() && seconds >= 0 && seconds <= longestDaySec)
            totals.insert(date, int(seconds));
        else
            Preferences::reportUnreadable(totalsKey, day.key());
    }
    return totals;
}

} // namespace

ScreenTimeRecord ScreenTimeStore::load(const QDateTime &now)
{
    QSettings &store = Preferences::store();
    ScreenTimeRecord record;
    record.dayOffsetSec = Preferences::readStored(dayOffsetKey, Preferences::readInt).value_or(now.offsetFromUtc());

    // Anything that cannot be read costs the day its remaining time rather than resetting it.
    bool forfeit = false;
    const QVariant day = store.value(dayKey);
    if (const QString text = day.toString(); !text.isEmpty()) {
        record.day = parseDay(text);
        if (!record.day.isValid()) {
            Preferences::reportUnreadable(dayKey, day);
            forfeit = true;
            record.day = now.toUTC().addSecs(record.dayOffsetSec).date();
        }
    }
    const QVariant today = store.value(todayKey);
    record.todaySec = today.isValid() ? Preferences::readInt(today).value_or(-1) : 0;
    if (record.todaySec < 0 || record.todaySec > longestDaySec) {
        Preferences::reportUnreadable(todayKey, today);
        forfeit = true;
    }
    if (forfeit)
        record.todaySec = forfeitedDaySec;
    record.dailyUnlocked = Preferences::readStored(unlockedKey, Preferences::readBool).value_or(false);
    record.extraSec =
        std::clamp(Preferences::readStored(extraKey, Preferences::readInt).value_or(0), 0, longestDaySec);
    record.bedtimeLifted = parseDay(store.value(bedtimeLiftedKey).toString());
    record.days = readDays();
    record.continuousSec = Preferences::readInt(store.value(continuousKey)).value_or(0);
    record.lastWatchedAt = Preferences::readInteger(store.value(lastWatchedKey)).value_or(0);
    record.restUntil = Preferences::readInteger(store.value(restUntilKey)).value_or(0);

    // A forfeited day is written back as such, so that the next start reads the same.
    m_written = forfeit ? std::nullopt : std::optional(record);
    m_secondsSinceSave = 0;
    return record;
}

void ScreenTimeStore::save(const ScreenTimeRecord &record)
{
    m_secondsSinceSave = 0;
    if (m_written == record)
        return;
    m_written = record;
    QSettings &store = Preferences::store();
    store.setValue(dayKey, dayText(record.day));
    store.setValue(todayKey, record.todaySec);
    store.setValue(unlockedKey, record.dailyUnlocked);
    store.setValue(dayOffsetKey, record.dayOffsetSec);
    store.setValue(continuousKey, record.continuousSec);
    store.setValue(lastWatchedKey, record.lastWatchedAt);
    store.setValue(restUntilKey, record.restUntil);
    store.setValue(extraKey, record.extraSec);
    store.setValue(bedtimeLiftedKey, dayText(record.bedtimeLifted));
    const QDate oldest = record.day.addDays(1 - keptDays);
    QJsonObject totals;
    for (auto day = record.days.cbegin(); day != record.days.cend(); ++day) {
        if (!record.day.isValid() || day.key() >= oldest)
            totals.insert(dayText(day.key()), day.value());
    }
    store.setValue(totalsKey, QString::fromUtf8(QJsonDocument(totals).toJson(QJsonDocument::Compact)));
    Preferences::flush();
}

bool ScreenTimeStore::secondPassed()
{
    return ++m_secondsSinceSave >= secondsPerSave;
}

QString ScreenTimeStore::dayText(QDate date)
{
    if (!date.isValid())
        return {};
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QDate ScreenTimeStore::parseDay(const QString &text)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-M-d"));
    return date.isValid() && dayText(date) == text ? date : QDate();
}
