#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>
#include <memory>

class SharedDiskCache;

// Every network image of the app goes through one disk cache, so covers seen
// once come back without the network. The engine asks for a manager per
// thread; all of them share the one cache of the folder, so its size limit
// holds for the folder as a whole.
class ImageCacheFactory : public QQmlNetworkAccessManagerFactory
{
public:
    static constexpr qint64 maximumSize = 256 * 1024 * 1024;

    explicit ImageCacheFactory(const QString &folder = defaultFolder(), qint64 maxSize = maximumSize);
    ~ImageCacheFactory() override;

    QNetworkAccessManager *create(QObject *parent) override;

    static QString defaultFolder();

private:
    std::shared_ptr<SharedDiskCache> m_cache;
};
