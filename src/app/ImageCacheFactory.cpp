#include "ImageCacheFactory.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QStandardPaths>

QNetworkAccessManager *ImageCacheFactory::create(QObject *parent)
{
    // Called on the engine's loader threads too; each manager gets its own
    // cache object over the same folder.
    auto *manager = new QNetworkAccessManager(parent);
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images"));
    cache->setMaximumCacheSize(256 * 1024 * 1024);
    manager->setCache(cache);
    return manager;
}
