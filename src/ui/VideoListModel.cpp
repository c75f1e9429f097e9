#include "VideoListModel.h"

#include "base/TimeText.h"

#include <QSet>

namespace {

bool sameCard(const VideoItem &a, const VideoItem &b)
{
    return a.bvid() == b.bvid() && a.title() == b.title() && a.cover() == b.cover() && a.duration() == b.duration();
}

bool bvidsUnique(const QList<VideoItem> &videos)
{
    QSet<QString> seen;
    for (const VideoItem &video : videos)
        seen.insert(video.bvid());
    return seen.size() == videos.size();
}

} // namespace

void VideoListModel::setVideos(QList<VideoItem> videos)
{
    const int before = count();
    // Rows are followed by bvid; a list that repeats one has no such identity.
    if (!bvidsUnique(videos) || !bvidsUnique(m_videos)) {
        beginResetModel();
        m_videos = std::move(videos);
        endResetModel();
    } else {
        update(videos);
    }
    if (count() != before)
        emit countChanged();
}

void VideoListModel::update(const QList<VideoItem> &videos)
{
    // Row by row, so that a view keeps its place and its cards when the same
    // videos come back: drop the videos that went, then walk the new order
    // keeping, moving up or inserting.
    QSet<QString> wanted;
    for (const VideoItem &video : videos)
        wanted.insert(video.bvid());
    for (int row = count() - 1; row >= 0;) {
        if (wanted.contains(m_videos.at(row).bvid())) {
            --row;
            continue;
        }
        const int last = row;
        while (row >= 0 && !wanted.contains(m_videos.at(row).bvid()))
            --row;
        beginRemoveRows({}, row + 1, last);
        m_videos.remove(row + 1, last - row);
        endRemoveRows();
    }

    for (int row = 0; row < videos.size(); ++row) {
        const VideoItem &video = videos.at(row);
        if (row < count() && m_videos.at(row).bvid() == video.bvid()) {
            if (!sameCard(m_videos.at(row), video)) {
                m_videos[row] = video;
                emit dataChanged(index(row), index(row));
            }
            continue;
        }
        int from = row;
        while (from < count() && m_videos.at(from).bvid() != video.bvid())
            ++from;
        if (from == count()) {
            beginInsertRows({}, row, row);
            m_videos.insert(row, video);
            endInsertRows();
            continue;
        }
        beginMoveRows({}, from, from, {}, row);
        m_videos.move(from, row);
        endMoveRows();
        if (!sameCard(m_videos.at(row), video)) {
            m_videos[row] = video;
            emit dataChanged(index(row), index(row));
        }
    }
}

int VideoListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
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
