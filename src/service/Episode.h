#pragma once

#include <QString>

// One playable item: a part of a multi-part video or an entry of a season.
// In a season the episode's bvid may differ from the video that was opened.
class Episode
{
public:
    Episode(QString bvid, qint64 cid, QString title, QString pic)
        : m_bvid(std::move(bvid)), m_cid(cid), m_title(std::move(title)), m_pic(std::move(pic))
    {
    }

    const QString &bvid() const { return m_bvid; }
    // With the bvid it selects the episode's stream.
    qint64 cid() const { return m_cid; }
    const QString &title() const { return m_title; }
    // The cover address; may be empty.
    const QString &pic() const { return m_pic; }

private:
    QString m_bvid;
    qint64 m_cid;
    QString m_title;
    QString m_pic;
};
