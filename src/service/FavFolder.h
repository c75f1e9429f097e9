#pragma once

#include <QJsonObject>
#include <QString>

// One favourites folder of the service. An immutable value.
class FavFolder
{
public:
    FavFolder(qint64 id, QString title) : m_id(id), m_title(std::move(title)) {}

    // From the service's folder object; throws ParseError when "id" or
    // "title" is missing or of another type.
    static FavFolder fromJson(const QJsonObject &json);

    // The folder's media id, the key for its info and its videos.
    qint64 id() const { return m_id; }
    // As the parent named it; matched against the keywords.
    const QString &title() const { return m_title; }

private:
    qint64 m_id;
    QString m_title;
};
