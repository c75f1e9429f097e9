#pragma once

#include "service/VideoItem.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The videos of a grid, as cards read them.
class VideoListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a screen controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { BvidRole = Qt::UserRole + 1, TitleRole, CoverRole, DurationRole };

    using QAbstractListModel::QAbstractListModel;

    // Changes only the rows that differ, so views keep their place.
    void setVideos(QList<VideoItem> videos);
    const QList<VideoItem> &videos() const { return m_videos; }
    int count() const { return int(m_videos.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    void update(const QList<VideoItem> &videos);

    QList<VideoItem> m_videos;
};
