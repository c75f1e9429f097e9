#pragma once

#include "service/VideoItem.h"
#include "ui/KeyedListModel.h"

#include <QtQml/qqmlregistration.h>

// The videos of a grid, as cards read them, followed by bvid.
class VideoListModel : public KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a screen controller")

public:
    enum Role { BvidRole = Qt::UserRole + 1, TitleRole, CoverRole, DurationRole };

    using KeyedListModel::KeyedListModel;

    // Changes only the rows that differ, so views keep their place.
    void setVideos(QList<VideoItem> videos) { replaceRows(m_videos, std::move(videos), &VideoItem::bvid); }
    const QList<VideoItem> &videos() const { return m_videos; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<VideoItem> m_videos;
};
