/*
 * Keeps cookies as an ordered list of name and value pairs, fills it from Set-Cookie headers and
 * writes it out as a Cookie header or as JSON. New entries go through set, which keeps names
 * unique and the order of first arrival. The JSON form preserves that order, which fromJson
 * recovers by scanning the text beside Qt's parser.
 */
#include "CookieJar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

QByteArray jsonString(const QString &text)
{
    // Let Qt escape the text, then drop the surrounding brackets.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // For a"b Qt writes ["a\"b"]; without its first and last byte, the quoted and escaped string
    // remains.
    return array.mid(1, array.size() - 2);
}

// Position just past the JSON string that starts at `from` (a quote).
qsizetype endOfString(const QByteArray &json, qsizetype from)
{
    for (qsizetype i = from + 1; i < json.size(); ++i) {
        // The character after a backslash is skipped, so an escaped quote does not end the string:
        // "a\"b" starting at 0 yields 6. An unterminated string yields -1.
        if (json[i] == '\\')
            ++i;
        else if (json[i] == '"')
            return i + 1;
    }
    return -1;
}

// QJsonObject sorts its keys, so the member order is read off the text itself.
QStringList memberOrder(const QByteArray &json)
{
    QStringList keys;
    int depth = 0;
    bool expectKey = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '{' || c == '[') {
            ++depth;
            // Only the outermost object's keys count; a nested one turns the flag off. In
            // {"b":"x","a":"y"} the brace announces b, x is passed over as a value, and the comma
            // announces a.
            expectKey = depth == 1;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            expectKey = true;
        } else if (c == '"') {
            const qsizetype end = endOfString(json, i);
            if (end < 0)
                break;
            if (expectKey && depth == 1) {
                // Decoded by Qt, so that a key with escapes equals the name QJsonObject holds.
                const QJsonDocument key = QJsonDocument::fromJson('[' + json.mid(i, end - i) + ']');
                keys.append(key.array().at(0).toString());
                expectKey = false;
            }
            // The loop's own step then lands just past the string, so braces and commas inside it
            // are never counted.
            i = end - 1;
        }
    }
    return keys;
}

} // namespace

bool CookieJar::contains(const QString &name) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const auto &e) { return e.first == name; });
}

QString CookieJar::value(const QString &name) const
{
    for (const auto &[n, v] : m_entries)
        if (n == name)
            return v;
    return {};
}

QStringList CookieJar::names() const
{
    QStringList result;
    for (const auto &entry : m_entries)
        result.append(entry.first);
    return result;
}

void CookieJar::set(const QString &name, const QString &value)
{
    for (auto &entry : m_entries) {
        if (entry.first == name) {
            // A replaced value keeps its place in the order.
            entry.second = value;
            return;
        }
    }
    m_entries.append({name, value});
}

void CookieJar::retainOnly(const QStringList &names)
{
    m_entries.removeIf([&](const auto &e) { return !names.contains(e.first); });
}

QString CookieJar::header() const
{
    QStringList pairs;
    for (const auto &[name, value] : m_entries)
        pairs.append(name + u'=' + value);
    return pairs.join(QStringLiteral("; "));
}

void CookieJar::absorbSetCookies(const Headers &headers)
{
    for (const auto &[headerName, headerValue] : headers) {
        if (headerName.compare("set-cookie", Qt::CaseInsensitive) != 0)
            continue;
        // Qt joins repeated Set-Cookie headers with newlines.
        for (const QByteArray &line : headerValue.split('\n')) {
            // Attributes after the first semicolon are dropped, and the first equals sign divides
            // the rest: "a=b=c; Path=/" gives name a and value b=c. Without an equals sign the
            // name comes out empty.
            const QString cookie = QString::fromUtf8(line).section(u';', 0, 0);
            const qsizetype eq = cookie.indexOf(u'=');
            const QString name = cookie.left(std::max<qsizetype>(eq, 0)).trimmed();
            // A cookie without a name is ignored, as browsers do (RFC 6265, 5.2).
            if (name.isEmpty())
                continue;
            set(name, cookie.mid(eq + 1).trimmed());
        }
    }
}

QByteArray CookieJar::toJson() const
{
    QByteArray json = "{";
    for (const auto &[name, value] : m_entries) {
        // More than the opening brace means an entry came before; an empty jar gives {}.
        if (json.size() > 1)
            json += ',';
        json += jsonString(name) + ':' + jsonString(value);
    }
    return json + '}';
}

std::optional<CookieJar> CookieJar::fromJson(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    CookieJar jar;
    for (const QString &name : memberOrder(json)) {
        const QJsonValue value = object.value(name);
        // One value that is not a string rejects the whole text, rather than giving a partial jar.
        if (!value.isString())
            return std::nullopt;
        jar.set(name, value.toString());
    }
    // Confirms that the scan and Qt's parser found the same number of members. A repeated key
    // counts once on both sides.
    if (jar.size() != object.size())
        return std::nullopt;
    return jar;
}
