/*
 * Opens one QSettings on first use and hands out the same object until useFolder() discards it.
 * The folder held in customFolder() decides between the native per-user store and an INI file, and
 * the next store() call acts on that choice. The read functions work on a QVariant alone and
 * return nothing for a type or text they do not accept.
 */
#include "Preferences.h"

#include "SettingsLogging.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <limits>
#include <memory>

namespace {

std::unique_ptr<QSettings> &instance()
{
    static std::unique_ptr<QSettings> settings;
    return settings;
}

QString &customFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QSettings &Preferences::store()
{
    auto &settings = instance();
    if (!settings) {
        if (customFolder().isEmpty())
            settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                   QStringLiteral("Quillo"), QStringLiteral("Quillo"));
        else
            settings = std::make_unique<QSettings>(customFolder() + QStringLiteral("/quillo.ini"),
                                                   QSettings::IniFormat);
    }
    return *settings;
}

bool Preferences::flush()
{
    // Changes sit in memory until sync(), so the status is asked for only after it.
    store().sync();
    return store().status() == QSettings::NoError;
}

void Preferences::useFolder(const QString &folder)
{
    // Destroying the open QSettings writes its pending changes to the old place. References
    // obtained earlier from store() dangle from here on.
    instance().reset();
    customFolder() = folder;
    if (!folder.isEmpty())
        QDir().mkpath(folder);
}

QString Preferences::folder()
{
    QString folder;
    if (!customFolder().isEmpty())
        folder = customFolder();
    else
#ifdef Q_OS_WIN
        // The registry has no folder; side files go to the per-user data folder.
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
#else
        folder = QFileInfo(store().fileName()).absolutePath();
#endif
    // On a new profile the store has not written its file yet, and a side
    // file (the cookie key) may be the first thing to go there.
    QDir().mkpath(folder);
    return folder;
}

std::optional<qint64> Preferences::readInteger(const QVariant &value)
{
    switch (value.typeId()) {
    // A bool, a double or an unsigned 64-bit value falls through to the default and counts as
    // unreadable.
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        return ok ? std::optional(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<int> Preferences::readInt(const QVariant &value)
{
    const std::optional<qint64> number = readInteger(value);
    // Tested before the cast: 3000000000 gives nothing instead of wrapping to a negative int.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*number);
}

std::optional<bool> Preferences::readBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // The text must match exactly, so "True" and "1" give nothing.
    if (value.typeId() == QMetaType::QString) {
        if (value.toString() == QLatin1String("true"))
            return true;
        if (value.toString() == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

void Preferences::reportUnreadable(const QString &key, const QVariant &value)
{
    qCDebug(lcSettings) << "stored value of" << key << "is unreadable:" << value;
}
