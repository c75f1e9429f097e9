#pragma once

#include "QueryParams.h"

#include <QString>
#include <optional>

// The service's request signature: a time stamp and an MD5 over the sorted,
// encoded parameters followed by a key mixed from the account check's answer.
namespace WbiSigner {

// The file name without extension of an address's last segment.
QString keyFromUrl(const QString &address);
// The 32-character key mixed from img and sub keys; nothing when they are too short.
std::optional<QString> mixinKey(const QString &imgKey, const QString &subKey);
// Percent-encoding as the service expects it (upper-case hex, space as %20).
QByteArray encode(const QString &text);
// The caller's parameters followed by "wts" and "w_rid".
QueryParams sign(const QueryParams &params, const QString &mixinKey, qint64 wts);

} // namespace WbiSigner
