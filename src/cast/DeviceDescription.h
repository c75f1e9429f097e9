#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// What the control point keeps of a device description document.
struct DeviceDescription
{
    struct Service
    {
        QString serviceType;
        QString serviceId;
        QString controlUrl;
    };

    // URLBase, or the scheme, host and port of the description's own address.
    QString baseUrl;
    QString friendlyName;
    // The services of the document's first serviceList.
    QList<Service> services;

    // Nothing when the document is not XML or lacks friendlyName, the
    // serviceList or one of a service's three texts.
    static std::optional<DeviceDescription> parse(const QByteArray &document, const QUrl &location);

    // The first service whose serviceId holds `idPart`, or nothing.
    const Service *serviceWithId(const QString &idPart) const;
    // The base without trailing "/", "/", the control address without leading "/".
    QString controlAddress(const Service &service) const;
};
