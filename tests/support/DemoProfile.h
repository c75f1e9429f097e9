#pragma once

#include "SimService.h"
#include "service/CookieJar.h"
#include "service/CookieJarStore.h"
#include "settings/Preferences.h"

#include <QString>

// A preference folder in which quillo-demo, pointed at `sim`, starts signed
// in and past the setup guide, as after a parent's first login: the session
// cookie is stored the way the application stores it.
inline bool seedSignedInProfile(const QString &folder, const SimService &sim)
{
    Preferences::useFolder(folder);
    CookieJar jar;
    jar.set(QStringLiteral("SESSDATA"), sim.sessionToken());
    const std::optional<QString> cookies = CookieJarStore::encode(jar);
    if (!cookies)
        return false;
    Preferences::store().setValue(QStringLiteral("cookies"), *cookies);
    Preferences::store().setValue(QStringLiteral("guide_shown"), true);
    return Preferences::flush();
}
