#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

// The parent PIN's stored form: a salted Argon2id digest in libsodium's
// self-describing "$argon2id$…" text. The hash is slow on purpose, so both
// operations run on a worker thread and resume on the caller's thread.
// Each takes the PIN by value and wipes its bytes when done: pass it with
// std::move so that no other copy of the buffer is left behind.
namespace PinHash {

// A fresh salt for every call.
QCoro::Task<QString> digest(QByteArray pin);
QCoro::Task<bool> matches(QString stored, QByteArray pin);
// Whether a stored value is a digest rather than a PIN kept in clear.
bool isDigest(const QString &stored);

// Overwrites a secret's bytes before its memory is given back.
void wipe(QByteArray &secret);
void wipe(QString &secret);

} // namespace PinHash
