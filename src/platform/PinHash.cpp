/*
 * Hashes and checks PINs with libsodium: the coroutines hand the work to Qt's global thread pool
 * and await it, while plain functions there compute the result and wipe the PIN they were given.
 */
#include "PinHash.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <sodium.h>

namespace {

bool sodiumReady()
{
    // Initialised once, even when several workers arrive together; sodium_init returns 1 if that
    // was already done, hence `>= 0`.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The result is empty when libsodium cannot start or the hash fails, for instance for lack of
// memory.
QString hashNow(QByteArray pin)
{
    char out[crypto_pwhash_STRBYTES];
    QString stored;
    if (sodiumReady()
        && crypto_pwhash_str(out, pin.constData(), quint64(pin.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                             crypto_pwhash_MEMLIMIT_INTERACTIVE)
               == 0)
        stored = QString::fromLatin1(out);
    PinHash::wipe(pin);
    return stored;
}

bool verifyNow(const QString &stored, QByteArray pin)
{
    const QByteArray digest = stored.toLatin1();
    const bool ok = sodiumReady()
        && crypto_pwhash_str_verify(digest.constData(), pin.constData(), quint64(pin.size())) == 0;
    PinHash::wipe(pin);
    return ok;
}

} // namespace

namespace PinHash {

QCoro::Task<QString> digest(QByteArray pin)
{
    co_return co_await QtConcurrent::run(hashNow, std::move(pin));
}

QCoro::Task<bool> matches(QString stored, QByteArray pin)
{
    co_return co_await QtConcurrent::run(verifyNow, std::move(stored), std::move(pin));
}

bool isDigest(const QString &stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX));
}

void wipe(QByteArray &secret)
{
    // data() detaches a shared buffer, so only a sole owner's wipe reaches the original bytes.
    if (!secret.isEmpty())
        sodium_memzero(secret.data(), size_t(secret.size()));
    secret.clear();
}

void wipe(QString &secret)
{
    // Counted in bytes: four UTF-16 units take eight.
    if (!secret.isEmpty())
        sodium_memzero(secret.data(), size_t(secret.size()) * sizeof(QChar));
    secret.clear();
}

} // namespace PinHash
