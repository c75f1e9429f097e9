#pragma once

#include <QQmlNetworkAccessManagerFactory>

// Every network image of the app goes through one disk cache, so covers seen
// once come back without the network.
class ImageCacheFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;
};
