#include "AppSettings.h"

#include "Preferences.h"
#include "base/Logging.h"

#include <optional>

namespace {

const QString keywordsKey = QStringLiteral("kid_keywords");
const QString restAfterKey = QStringLiteral("st_rest_after_min");
const QString restKey = QStringLiteral("st_rest_min");
const QString dailyKey = QStringLiteral("st_daily_limit_min");
const QString trialKey = QStringLiteral("trial_mode");

void reportWrongType(const QString &key)
{
    qCDebug(lcSettings) << "stored value of" << key << "has the wrong type; using the default";
}

// A one-entry list comes back from the INI format as a plain text.
std::optional<QStringList> readList(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().isEmpty() ? std::nullopt : std::optional(value.toStringList());
    if (value.typeId() == QMetaType::QString)
        return QStringList{value.toString()};
    if (value.typeId() == QMetaType::QVariantList) {
        QStringList list;
        for (const QVariant &item : value.toList()) {
            if (item.typeId() != QMetaType::QString)
                return std::nullopt;
            list.append(item.toString());
        }
        return list;
    }
    return std::nullopt;
}

template<typename T, typename Reader>
void loadInto(T &field, const QString &key, Reader read)
{
    const QVariant stored = Preferences::store().value(key);
    if (!stored.isValid())
        return;
    if (auto value = read(stored))
        field = *value;
    else
        reportWrongType(key);
}

} // namespace

AppSettings &AppSettings::i()
{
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
}

void AppSettings::write(const QString &key, const QVariant &value)
{
    Preferences::store().setValue(key, value);
    if (!Preferences::flush())
        qCWarning(lcSettings) << "could not write" << key;
}

void AppSettings::setKidKeywords(const QStringList &keywords)
{
    if (keywords.isEmpty())
        return;
    m_kidKeywords = keywords;
    emit changed();
    write(keywordsKey, keywords);
}

void AppSettings::setRestAfterMin(int minutes)
{
    m_restAfterMin = minutes;
    emit changed();
    write(restAfterKey, minutes);
}

void AppSettings::setRestMin(int minutes)
{
    m_restMin = minutes;
    emit changed();
    write(restKey, minutes);
}

void AppSettings::setDailyLimitMin(int minutes)
{
    m_dailyLimitMin = minutes;
    emit changed();
    write(dailyKey, minutes);
}

void AppSettings::setTrialMode(bool on)
{
    m_trialMode = on;
    emit changed();
    write(trialKey, on);
}
