/*
 * Turns a cookie jar into one storable text and back. encode() goes from JSON through the
 * platform's protection to Base64 behind a tag, and decode() undoes those steps in reverse. Both
 * hand the preferences folder to the protection calls, so the two must keep passing the same one.
 * A failed step gives nothing, not a partial jar.
 */
#include "CookieJarStore.h"

#include "platform/DataProtection.h"
#include "settings/Preferences.h"

namespace {

const QString protectedTag = QStringLiteral("protected:");

} // namespace

namespace CookieJarStore {

std::optional<QString> encode(const CookieJar &jar)
{
    const QByteArray json = jar.toJson();
    const auto sealed = DataProtection::protect(json.toStdString(), Preferences::folder().toStdString());
    if (!sealed)
        return std::nullopt;
    return protectedTag + QString::fromLatin1(QByteArray::fromStdString(*sealed).toBase64());
}

std::optional<CookieJar> decode(const QString &stored)
{
    // A tagged text starts with "p", so a leading brace marks plain JSON.
    if (stored.trimmed().startsWith(u'{'))
        return CookieJar::fromJson(stored.toUtf8());
    if (!stored.startsWith(protectedTag))
        return std::nullopt;
    // With this option one invalid character empties the result; without it such characters are
    // skipped and other bytes come out.
    const auto sealed = QByteArray::fromBase64(stored.mid(protectedTag.size()).toLatin1(),
                                               QByteArray::AbortOnBase64DecodingErrors);
    if (sealed.isEmpty())
        return std::nullopt;
    const auto plain = DataProtection::unprotect(sealed.toStdString(), Preferences::folder().toStdString());
    if (!plain)
        return std::nullopt;
    return CookieJar::fromJson(QByteArray::fromStdString(*plain));
}

} // namespace CookieJarStore
