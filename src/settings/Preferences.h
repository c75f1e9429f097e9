#pragma once

#include <QSettings>
#include <QString>
#include <optional>
#include <type_traits>

// The per-user preference store: the registry on Windows, an INI file elsewhere.
// The demo and the tests point it at a folder of their own.
class Preferences
{
public:
    static QSettings &store();
    // Writes pending changes; false when the store could not be written.
    static bool flush();
    // Opens the store as an INI file in `folder` from now on (re-reading it);
    // an empty folder goes back to the default store.
    static void useFolder(const QString &folder);
    // Where the store's side files (such as the cookie key) live; exists on return.
    static QString folder();

    // A stored value of the given type; empty when it has another type. The
    // INI format hands every value back as text, the registry keeps types.
    static std::optional<qint64> readInteger(const QVariant &value);
    static std::optional<int> readInt(const QVariant &value);
    static std::optional<bool> readBool(const QVariant &value);
    // The value stored under `key`, read with `read` (one of the above or
    // alike); empty when there is none, and also when it cannot be read,
    // which is logged: the caller goes on with its safe default.
    template<typename Read>
    static std::invoke_result_t<Read, const QVariant &> readStored(const QString &key, Read read)
    {
        const QVariant stored = store().value(key);
        if (!stored.isValid())
            return std::nullopt;
        auto value = read(stored);
        if (!value)
            reportUnreadable(key, stored);
        return value;
    }
    // Logs (at debug level) that the value stored under `key` was set aside
    // as unreadable; for values whose reading needs more than one reader.
    static void reportUnreadable(const QString &key, const QVariant &value);
};
