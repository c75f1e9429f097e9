#pragma once

#include <QSettings>
#include <QString>
#include <optional>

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
    // Logs (at debug level) that the value stored under `key` was set aside
    // as unreadable; the caller goes on with its safe default.
    static void reportUnreadable(const QString &key, const QVariant &value);
};
