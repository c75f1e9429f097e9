#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <utility>

// The SOAP 1.1 requests of the renderer services AVTransport:1 and
// RenderingControl:1, written exactly as the renderers receive them.
namespace SoapEnvelope {

inline const QString transportType = QStringLiteral("urn:schemas-upnp-org:service:AVTransport:1");
inline const QString renderingType = QStringLiteral("urn:schemas-upnp-org:service:RenderingControl:1");

// An argument's element name and its content, already escaped XML.
using Arguments = QList<std::pair<QString, QString>>;

// RenderingControl for the mute and volume actions, AVTransport for the rest.
const QString &serviceTypeFor(const QString &action);

// "&", "<", ">", "'" and the double quotation mark replaced, in that order.
QString escape(const QString &text);

QByteArray build(const QString &action, const Arguments &arguments);

// The DIDL-Lite metadata of a stream, as child elements of CurrentURIMetaData;
// the title falls back to the address, `now` gives dc:date.
QString didlLite(const QString &url, const QString &title, const QDateTime &now);

// The bodies of the actions the control point sends.
QByteArray setTransportUri(const QString &url, const QString &title, const QDateTime &now);
QByteArray play();
QByteArray pause();
QByteArray stop();
QByteArray seek(const QString &target);
QByteArray positionInfo();
QByteArray volume();
QByteArray setVolume(int volume);

} // namespace SoapEnvelope
