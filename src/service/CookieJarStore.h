#pragma once

#include "CookieJar.h"

#include <QString>
#include <optional>

// The jar's stored form under "cookies": a protected text, never the cookies
// in clear. A plain JSON object from older stores is still read.
namespace CookieJarStore {

// Nothing when the platform could not protect the jar: then nothing is stored.
std::optional<QString> encode(const CookieJar &jar);
// Nothing when the stored text can be neither opened nor read.
std::optional<CookieJar> decode(const QString &stored);

} // namespace CookieJarStore
