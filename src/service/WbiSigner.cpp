/*
 * Signs request parameters with a key derived from two addresses. The file names of both are
 * joined and shuffled into 32 characters, and sign() hashes the sorted, encoded parameters with
 * that key at the end. Sorting affects only the hashed text; the returned parameters keep the
 * caller's order.
 */
#include "WbiSigner.h"

#include <QCryptographicHash>
#include <QStringList>
#include <algorithm>
#include <array>

namespace {

// Positions in the joined key, all from 0 to 63, so 64 characters are enough for any lookup.
// mixinKey() uses the first 32.
constexpr std::array<int, 64> mixinTable = {
    46, 47, 18, 2,  53, 8,  23, 32, 15, 50, 10, 31, 58, 3,  45, 35, 27, 43, 5,  49, 33, 9,
    42, 19, 29, 28, 14, 39, 12, 38, 41, 13, 37, 48, 7,  16, 24, 55, 40, 61, 26, 17, 0,  1,
    60, 51, 30, 4,  22, 25, 54, 21, 56, 59, 6,  63, 57, 62, 11, 36, 20, 34, 44, 52,
};

bool keptAsIs(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
        || QByteArrayView("-_.!~*'()").contains(c);
}

} // namespace

namespace WbiSigner {

QString keyFromUrl(const QString &address)
{
    // "a/b/abc.png" gives the segment "abc.png" and then "abc".
    const QString segment = address.section(u'/', -1);
    return segment.section(u'.', 0, 0);
}

std::optional<QString> mixinKey(const QString &imgKey, const QString &subKey)
{
    const QString raw = imgKey + subKey;
    if (raw.size() < 64)
        return std::nullopt;
    QString mixed;
    mixed.reserve(32);
    for (int i = 0; i < 32; ++i)
        mixed.append(raw.at(mixinTable[i]));
    return mixed;
}

QByteArray encode(const QString &text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char c : text.toUtf8()) {
        if (keptAsIs(c)) {
            out.append(c);
        } else {
            // A char may be negative, which would break the table lookup. Byte 0xC3 splits into 12
            // and 3 and gives %C3.
            const auto byte = static_cast<unsigned char>(c);
            out.append('%').append(hex[byte >> 4]).append(hex[byte & 0xF]);
        }
    }
    return out;
}

QueryParams sign(const QueryParams &params, const QString &mixinKey, qint64 wts)
{
    QueryParams signedParams = params;
    signedParams.append({QStringLiteral("wts"), QString::number(wts)});

    QueryParams sorted = signedParams;
    // Stable, so parameters with the same name keep their order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    QList<QByteArray> pieces;
    for (const auto &[key, value] : sorted) {
        QString cleaned = value;
        // encode() would leave these characters as they are, so they are taken out of the hashed
        // text beforehand.
        cleaned.remove(u'!').remove(u'\'').remove(u'(').remove(u')').remove(u'*');
        pieces.append(encode(key) + '=' + encode(cleaned));
    }
    const QByteArray digest = QCryptographicHash::hash(pieces.join('&') + mixinKey.toUtf8(),
                                                       QCryptographicHash::Md5);
    // Added after hashing: the digest covers "wts" but not itself.
    signedParams.append({QStringLiteral("w_rid"), QString::fromLatin1(digest.toHex())});
    return signedParams;
}

} // namespace WbiSigner
