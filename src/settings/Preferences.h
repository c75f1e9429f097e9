#pragma once

#include <QSettings>
#include <QString>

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
};
