#pragma once

#include <QAbstractNetworkCache>
#include <QMutex>
#include <QNetworkDiskCache>
#include <memory>

// One disk cache used by managers on several threads. QNetworkDiskCache
// keeps its size count in memory, so two of them on one folder would each
// evict by a count that misses the other's files; every call goes to the one
// cache under a lock instead.
class SharedDiskCache : public std::enable_shared_from_this<SharedDiskCache>
{
public:
    SharedDiskCache(const QString &folder, qint64 maxSize);

    // A cache for one manager (which takes ownership) that forwards here.
    QAbstractNetworkCache *newView();

private:
    friend class SharedDiskCacheView;
    QMutex m_lock;
    QNetworkDiskCache m_cache;
};
