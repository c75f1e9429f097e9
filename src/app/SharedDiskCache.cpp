/*
 * Lets network managers on several threads work on one disk cache. newView() hands out a thin
 * cache object, whose overrides take the shared mutex and pass the call on to the single
 * QNetworkDiskCache. Views hold shared ownership, so the cache lives until the last view and any
 * other owner let go.
 */
#include "SharedDiskCache.h"

#include <QMutexLocker>

// The per-manager face of the shared cache.
class SharedDiskCacheView : public QAbstractNetworkCache
{
public:
    explicit SharedDiskCacheView(std::shared_ptr<SharedDiskCache> shared) : m_shared(std::move(shared)) {}

    QNetworkCacheMetaData metaData(const QUrl &url) override
    {
        QMutexLocker lock(&m_shared->m_lock);
        return m_shared->m_cache.metaData(url);
    }
    void updateMetaData(const QNetworkCacheMetaData &metaData) override
    {
        QMutexLocker lock(&m_shared->m_lock);
        m_shared->m_cache.updateMetaData(metaData);
    }
    QIODevice *data(const QUrl &url) override
    {
        QMutexLocker lock(&m_shared->m_lock);
        return m_shared->m_cache.data(url);
    }
    bool remove(const QUrl &url) override
    {
        QMutexLocker lock(&m_shared->m_lock);
        return m_shared->m_cache.remove(url);
    }
    qint64 cacheSize() const override
    {
        QMutexLocker lock(&m_shared->m_lock);
        return m_shared->m_cache.cacheSize();
    }
    QIODevice *prepare(const QNetworkCacheMetaData &metaData) override
    {
        // The lock is released on return, so filling the device before insert() doesn't hold up
        // the other threads.
        QMutexLocker lock(&m_shared->m_lock);
        return m_shared->m_cache.prepare(metaData);
    }
    void insert(QIODevice *device) override
    {
        QMutexLocker lock(&m_shared->m_lock);
        m_shared->m_cache.insert(device);
    }
    void clear() override
    {
        QMutexLocker lock(&m_shared->m_lock);
        m_shared->m_cache.clear();
    }

private:
    std::shared_ptr<SharedDiskCache> m_shared;
};

SharedDiskCache::SharedDiskCache(const QString &folder, qint64 maxSize)
{
    m_cache.setCacheDirectory(folder);
    m_cache.setMaximumCacheSize(maxSize);
}

QAbstractNetworkCache *SharedDiskCache::newView()
{
    // shared_from_this() needs this object to be owned by a shared_ptr already; otherwise it
    // throws std::bad_weak_ptr.
    return new SharedDiskCacheView(shared_from_this());
}
