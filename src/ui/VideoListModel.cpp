/*
 * Serves a list of videos to QML as flat rows, with one role per card field. data() answers the
 * roles that roleNames() names, so a new role needs an entry in both and in the enum.
 */
#include "VideoListModel.h"

#include "base/TimeText.h"

int VideoListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_videos.size());
}

QVariant VideoListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_videos.size())
        return {};
    const VideoItem &video = m_videos.at(index.row());
    switch (role) {
    case BvidRole:
        return video.bvid();
    case TitleRole:
        return video.title();
    case CoverRole:
        return video.cover();
    case DurationRole:
        return TimeText::cardDuration(video.duration());
    default:
        return {};
    }
}

QHash<int, QByteArray> VideoListModel::roleNames() const
{
    return {{BvidRole, "bvid"}, {TitleRole, "title"}, {CoverRole, "cover"}, {DurationRole, "duration"}};
}
