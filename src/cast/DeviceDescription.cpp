/*
 * Reads a device's XML description in one pass and answers which service it offers and where to
 * control it. parse keeps the first URLBase, friendlyName and serviceList and gives nothing when a
 * required part is missing; serviceWithId then finds a service, whose path controlAddress joins to
 * the base.
 */
#include "DeviceDescription.h"

#include <QXmlStreamReader>

std::optional<DeviceDescription> DeviceDescription::parse(const QByteArray &document, const QUrl &location)
{
    std::optional<QString> urlBase;
    std::optional<QString> friendlyName;
    QList<Service> services;
    bool serviceListSeen = false;
    bool serviceIncomplete = false;

    QXmlStreamReader xml(document);
    int serviceListDepth = 0; // >0 while inside the first serviceList
    while (!xml.atEnd()) {
        xml.readNext();
        // Leaving the first list stops the collecting; serviceListSeen keeps later lists, such as
        // those of embedded devices, from starting it again.
        if (xml.isEndElement() && serviceListDepth > 0 && xml.name() == QLatin1String("serviceList")) {
            serviceListDepth = 0;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("URLBase") && !urlBase) {
            urlBase = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == QLatin1String("friendlyName") && !friendlyName) {
            friendlyName = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == QLatin1String("serviceList") && !serviceListSeen) {
            serviceListSeen = true;
            serviceListDepth = 1;
        } else if (name == QLatin1String("service") && serviceListDepth > 0) {
            std::optional<QString> type, id, control;
            while (xml.readNextStartElement()) {
                // Reading the text moves on to the element's end tag, which carries the same name,
                // so the name can still be compared afterwards.
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                if (xml.name() == QLatin1String("serviceType"))
                    type = text;
                else if (xml.name() == QLatin1String("serviceId"))
                    id = text;
                else if (xml.name() == QLatin1String("controlURL"))
                    control = text;
            }
            // One service without its type, id or control address makes the whole description
            // fail, while an empty serviceList is accepted.
            if (!type || !id || !control)
                serviceIncomplete = true;
            else
                services.append({*type, *id, *control});
        }
    }
    if (xml.hasError() || !friendlyName || !serviceListSeen || serviceIncomplete)
        return std::nullopt;

    DeviceDescription description;
    // An empty URLBase names no base; the description's origin stands in, as without one.
    description.baseUrl = urlBase && !urlBase->isEmpty() ? *urlBase
                                  : location.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                                                      | QUrl::RemoveUserInfo)
                                        .toString();
    description.friendlyName = *friendlyName;
    description.services = services;
    return description;
}

// Returns the first match in document order, or null. The pointer refers into `services`, so it
// holds only while this description lives and its list is unchanged.
const DeviceDescription::Service *DeviceDescription::serviceWithId(const QString &idPart) const
{
    for (const Service &service : services)
        if (service.serviceId.contains(idPart))
            return &service;
    return nullptr;
}

// Removes one slash from each side of the joint and puts one back, so "base/" with "/control" and
// "base" with "control" both give "base/control".
QString DeviceDescription::controlAddress(const Service &service) const
{
    QString base = baseUrl;
    if (base.endsWith(u'/'))
        base.chop(1);
    QString control = service.controlUrl;
    if (control.startsWith(u'/'))
        control.remove(0, 1);
    return base + u'/' + control;
}
