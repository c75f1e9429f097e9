#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <optional>

// The SSDP texts the control point sends and reads (UPnP Device Architecture 1.0).
namespace SsdpMessage {

inline const QHostAddress group{QStringLiteral("239.255.255.250")};
constexpr quint16 port = 1900;

inline const QString allTarget = QStringLiteral("ssdp:all");
inline const QString rendererTarget = QStringLiteral("urn:schemas-upnp-org:device:MediaRenderer:1");
inline const QString transportTarget = QStringLiteral("urn:schemas-upnp-org:service:AVTransport:1");

QByteArray search(const QString &target, int mx);

// The description address of an announcement (NOTIFY) or a search answer
// (HTTP/1.x status line); nothing for any other datagram.
std::optional<QString> location(const QByteArray &datagram);

} // namespace SsdpMessage
