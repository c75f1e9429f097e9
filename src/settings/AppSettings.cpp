/*
 * Keeps the settings in memory and mirrors them to the Preferences store. load() replaces a field
 * only when a readable value is stored, so the others keep what they held. A setter updates its
 * field, emits changed() and then writes, so listeners see the new value even if writing fails.
 */
#include "AppSettings.h"

#include "Preferences.h"
#include "SettingsLogging.h"

#include <optional>

namespace {

const QString keywordsKey = QStringLiteral("kid_keywords");
const QString restAfterKey = QStringLiteral("st_rest_after_min");
const QString restKey = QStringLiteral("st_rest_min");
const QString dailyKey = QStringLiteral("st_daily_limit_min");
const QString trialKey = QStringLiteral("trial_mode");
// Boolean, whether the bedtime window applies; absent: false.
const QString bedtimeOnKey = QStringLiteral("st_bedtime_on");
// Integers, minutes after local midnight (0 to 1439) at which the bedtime
// window begins and ends; absent or outside a day: 1260 (21:00) and 420 (07:00).
const QString bedtimeStartKey = QStringLiteral("st_bedtime_start_min");
const QString bedtimeEndKey = QStringLiteral("st_bedtime_end_min");

// A one-entry list comes back from the INI format as a plain text. An empty
// keyword would match every folder: empty entries are dropped, and a list
// left without any is unreadable.
std::optional<QStringList> readList(const QVariant &value)
{
    QStringList list;
    if (value.typeId() == QMetaType::QStringList) {
        list = value.toStringList();
    } else if (value.typeId() == QMetaType::QString) {
        list = QStringList{value.toString()};
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : value.toList()) {
            // One item of another type makes the whole list unreadable instead of shortening it.
            if (item.typeId() != QMetaType::QString)
                return std::nullopt;
            list.append(item.toString());
        }
    } else {
        return std::nullopt;
    }
    list.removeAll(QString());
    return list.isEmpty() ? std::nullopt : std::optional(list);
}

// The reader decides what is acceptable; when it gives nothing, the field is left untouched.
template<typename T, typename Reader>
void loadInto(T &field, const QString &key, Reader read)
{
    if (auto value = Preferences::readStored(key, read))
        field = *value;
}

std::optional<int> readMinuteOfDay(const QVariant &value)
{
    const std::optional<int> minute = Preferences::readInt(value);
    // Stored values are refused, not wrapped as in minuteOfDay(): 1439 passes, 1440 leaves the
    // field as it was.
    if (!minute || *minute < 0 || *minute >= AppSettings::minutesPerDay)
        return std::nullopt;
    return minute;
}

int minuteOfDay(int minute)
{
    // In C++ the remainder of a negative number is negative or zero, hence the added day: -30
    // becomes 1410 (23:30), and 1500 becomes 60.
    return (minute % AppSettings::minutesPerDay + AppSettings::minutesPerDay) % AppSettings::minutesPerDay;
}

} // namespace

AppSettings &AppSettings::i()
{
    // Created on the first call and shared by all callers from then on.
    static AppSettings settings;
    return settings;
}

void AppSettings::load()
{
    loadInto(m_kidKeywords, keywordsKey, readList);
    loadInto(m_restAfterMin, restAfterKey, Preferences::readInt);
    loadInto(m_restMin, restKey, Preferences::readInt);
    loadInto(m_dailyLimitMin, dailyKey, Preferences::readInt);
    loadInto(m_trialMode, trialKey, Preferences::readBool);
    loadInto(m_bedtimeOn, bedtimeOnKey, Preferences::readBool);
    loadInto(m_bedtimeStartMin, bedtimeStartKey, readMinuteOfDay);
    loadInto(m_bedtimeEndMin, bedtimeEndKey, readMinuteOfDay);
}

void AppSettings::_write(const QString &key, const QVariant &value)
{
    Preferences::store().setValue(key, value);
    // Flushed on each change, not left for later. A failure is only logged, and the value in
    // memory stays in force.
    if (!Preferences::flush())
        qCWarning(lcSettings) << "could not write" << key;
}

void AppSettings::setKidKeywords(const QStringList &keywords)
{
    // An empty list changes nothing: no signal, no write, and the former keywords stay.
    if (keywords.isEmpty())
        return;
    m_kidKeywords = keywords;
    // A directly connected slot runs before the write, so it must read the new value from here and
    // not from the store.
    emit changed();
    _write(keywordsKey, keywords);
}

void AppSettings::setRestAfterMin(int minutes)
{
    m_restAfterMin = minutes;
    emit changed();
    _write(restAfterKey, minutes);
}

void AppSettings::setRestMin(int minutes)
{
    m_restMin = minutes;
    emit changed();
    _write(restKey, minutes);
}

void AppSettings::setDailyLimitMin(int minutes)
{
    m_dailyLimitMin = minutes;
    emit changed();
    _write(dailyKey, minutes);
}

void AppSettings::setTrialMode(bool on)
{
    m_trialMode = on;
    emit changed();
    _write(trialKey, on);
}

void AppSettings::setBedtimeOn(bool on)
{
    m_bedtimeOn = on;
    emit changed();
    _write(bedtimeOnKey, on);
}

void AppSettings::setBedtimeStartMin(int minute)
{
    m_bedtimeStartMin = minuteOfDay(minute);
    emit changed();
    // Writes the wrapped field, not the argument, so that load() accepts the value again.
    _write(bedtimeStartKey, m_bedtimeStartMin);
}

void AppSettings::setBedtimeEndMin(int minute)
{
    // 1440 wraps to 0, so a window ending at midnight is held as minute 0.
    m_bedtimeEndMin = minuteOfDay(minute);
    emit changed();
    _write(bedtimeEndKey, m_bedtimeEndMin);
}
