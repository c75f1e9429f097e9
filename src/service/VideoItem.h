#pragma once

#include <QJsonObject>
#include <QString>

// One video in a favourites folder. An immutable value.
class VideoItem
{
public:
    VideoItem(QString bvid, QString title, QString cover, qint64 duration)
        : m_bvid(std::move(bvid)), m_title(std::move(title)), m_cover(std::move(cover)), m_duration(duration)
    {
    }

    // From a media object of a folder's resource list; throws ParseError when
    // "bvid" or "title" is missing, or any member read is of another type.
    static VideoItem fromFavJson(const QJsonObject &json);

    // What the player is opened with.
    const QString &bvid() const { return m_bvid; }
    const QString &title() const { return m_title; }
    // The cover image's address; empty when the service gave none.
    const QString &cover() const { return m_cover; }
    // Total length in seconds; 0 when the service gave none.
    qint64 duration() const { return m_duration; }

    bool operator==(const VideoItem &) const = default;

private:
    QString m_bvid;
    QString m_title;
    QString m_cover;
    qint64 m_duration;
};
