#pragma once

#include <QJsonObject>
#include <QSharedData>
#include <QString>

// One video in a folder. An immutable value, shared on copy: the catalogue's
// lists, the grids and the search results hold the same videos many times
// over, and a search reshapes lists of thousands on every keystroke.
class VideoItem
{
public:
    VideoItem(QString bvid, QString title, QString cover, qint64 duration)
        : m_fields(new Fields{{}, std::move(bvid), std::move(title), std::move(cover), duration})
    {
    }

    // From a media object of a folder's resource list; throws ParseError when
    // "bvid" or "title" is missing, or any member read is of another type.
    static VideoItem fromFavJson(const QJsonObject &json);

    // What the player is opened with.
    const QString &bvid() const { return m_fields->bvid; }
    const QString &title() const { return m_fields->title; }
    // The cover image's address; empty when the service gave none.
    const QString &cover() const { return m_fields->cover; }
    // Total length in seconds; 0 when the service gave none.
    qint64 duration() const { return m_fields->duration; }

    bool operator==(const VideoItem &other) const
    {
        return m_fields == other.m_fields
            || (bvid() == other.bvid() && title() == other.title() && cover() == other.cover()
                && duration() == other.duration());
    }

private:
    struct Fields : QSharedData
    {
        QString bvid;
        QString title;
        QString cover;
        qint64 duration;
    };
    QSharedDataPointer<Fields> m_fields; // never written after construction
};

// A list of videos shifts its rows with one block move.
Q_DECLARE_TYPEINFO(VideoItem, Q_RELOCATABLE_TYPE);
