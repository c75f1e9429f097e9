/*
 * Builds network managers whose caches are all views of one shared disk cache.
 */
#include "ImageCacheFactory.h"

#include "SharedDiskCache.h"

#include <QNetworkAccessManager>
#include <QStandardPaths>

ImageCacheFactory::ImageCacheFactory(const QString &folder, qint64 maxSize)
    : m_cache(std::make_shared<SharedDiskCache>(folder, maxSize))
{
}

ImageCacheFactory::~ImageCacheFactory() = default;

QString ImageCacheFactory::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
}

QNetworkAccessManager *ImageCacheFactory::create(QObject *parent)
{
    // Called on the engine's loader threads too.
    auto *manager = new QNetworkAccessManager(parent);
    // The manager takes ownership of its view, and the view's shared pointer keeps the cache alive
    // without the factory.
    manager->setCache(m_cache->newView());
    return manager;
}
