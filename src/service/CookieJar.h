#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// The session's cookies, name to value, in the order they were first set.
// Replacing a value keeps the cookie's place, so the Cookie header is stable.
class CookieJar
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    bool contains(const QString &name) const;
    QString value(const QString &name) const;
    QStringList names() const;

    void set(const QString &name, const QString &value);
    void retainOnly(const QStringList &names);

    // name=value pairs joined by "; ", in jar order.
    QString header() const;

    // Takes every Set-Cookie value of a response; attributes are not interpreted.
    void absorbSetCookies(const Headers &headers);

    // A compact JSON object text with the members in jar order.
    QByteArray toJson() const;
    // Reads a JSON object whose members are all texts, keeping their order;
    // nothing for anything else.
    static std::optional<CookieJar> fromJson(const QByteArray &json);

private:
    QList<QPair<QString, QString>> m_entries;
};
