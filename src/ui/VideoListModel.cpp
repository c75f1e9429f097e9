#include "VideoListModel.h"

void VideoListModel::setVideos(QList<VideoItem> videos)
{
    beginResetModel();
    m_videos = std::move(videos);
    endResetModel();
    emit countChanged();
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
        return _duration(video.duration());
    default:
        return {};
    }
}

QHash<int, QByteArray> VideoListModel::roleNames() const
{
    return {{BvidRole, "bvid"}, {TitleRole, "title"}, {CoverRole, "cover"}, {DurationRole, "duration"}};
}

QString VideoListModel::_duration(qint64 seconds)
{
    const auto positive = [](qint64 value, qint64 divisor) { return ((value % divisor) + divisor) % divisor; };
    const qint64 s = positive(seconds, 60);
    const qint64 h = seconds / 3600;
    const qint64 m = positive(seconds, 3600) / 60;
    const QString ss = QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
    if (h < 1)
        return QStringLiteral("%1:%2").arg(m).arg(ss);
    return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(ss);
}
