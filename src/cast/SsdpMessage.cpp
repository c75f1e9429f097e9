/*
 * Formats search requests and picks the LOCATION header out of received datagrams, leaving all
 * socket work to DeviceDiscovery.
 */
#include "SsdpMessage.h"

#include <QStringList>

namespace SsdpMessage {

QByteArray search(const QString &target, int mx)
{
    // HOST repeats `group` and `port` as text and must change with them. The empty line ends the
    // request.
    return "M-SEARCH * HTTP/1.1\r\n"
           "HOST: 239.255.255.250:1900\r\n"
           "ST: " + target.toUtf8() + "\r\n"
           "MX: " + QByteArray::number(mx) + "\r\n"
           "MAN: \"ssdp:discover\"\r\n"
           "\r\n";
}

std::optional<QString> location(const QByteArray &datagram)
{
    const QStringList lines = QString::fromUtf8(datagram).trimmed().split(u'\n');
    const QStringList first = lines.first().trimmed().split(u' ');
    // Both accepted forms have at least three parts: "NOTIFY * HTTP/1.1" and "HTTP/1.1 200 OK".
    if (first.size() <= 2)
        return std::nullopt;
    const QString &kind = first.first();
    if (kind != QLatin1String("NOTIFY") && kind != QLatin1String("HTTP/1.1") && kind != QLatin1String("HTTP/1.0"))
        return std::nullopt;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Only the first colon separates name and value; the address has colons of its own.
        const qsizetype colon = lines[i].indexOf(u':');
        if (colon < 0)
            continue;
        if (lines[i].left(colon).trimmed().compare(QLatin1String("LOCATION"), Qt::CaseInsensitive) == 0)
            return lines[i].mid(colon + 1).trimmed();
    }
    return std::nullopt;
}

} // namespace SsdpMessage
