/*
 * Plays the discovery side of a simulated renderer with two long-lived UDP sockets. start() has to
 * run first: it joins the multicast group on loopback and ties arriving datagrams to
 * _readSearches(), which filters them and passes served targets to _answer(). The second socket is
 * kept for announce(). Both kinds of message are built from m_location and m_uuid at the moment of
 * sending, so a changed location shows from the next message on.
 */
#include "SimSsdpResponder.h"

#include "SimLoopback.h"

#include <QNetworkDatagram>
#include <QStringList>
#include <stdexcept>

namespace {

const QHostAddress group(QStringLiteral("239.255.255.250"));
constexpr quint16 ssdpPort = 1900;
const QString rendererType = QStringLiteral("urn:schemas-upnp-org:device:MediaRenderer:1");
const QStringList servedTargets = {QStringLiteral("ssdp:all"), QStringLiteral("upnp:rootdevice"), rendererType,
                                   QStringLiteral("urn:schemas-upnp-org:service:AVTransport:1"),
                                   QStringLiteral("urn:schemas-upnp-org:service:RenderingControl:1")};

// Cuts at the first colon only, so a value may hold colons itself: "ST: ssdp:all" gives
// "ssdp:all". The first matching line wins, and a missing header gives an empty string, which is
// in no target list.
QString headerValue(const QStringList &lines, const QString &name)
{
    for (const QString &line : lines) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

SimSsdpResponder::SimSsdpResponder(QString location, QString uuid, QObject *parent)
    : QObject(parent), m_location(std::move(location)), m_uuid(std::move(uuid))
{
}

void SimSsdpResponder::start()
{
    const QNetworkInterface loopback = loopbackInterface();
    if (!loopback.isValid())
        throw std::runtime_error("no loopback interface");
    m_listen = std::make_unique<QUdpSocket>();
    // The share flags let other SSDP programs on this machine keep the same port open. The IPv4
    // wildcard matters too: Qt joins an IPv4 group only on a socket bound to an IPv4 address.
    if (!m_listen->bind(QHostAddress::AnyIPv4, ssdpPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)
        || !m_listen->joinMulticastGroup(group, loopback))
        throw std::runtime_error("SSDP port on loopback: " + m_listen->errorString().toStdString());
    connect(m_listen.get(), &QUdpSocket::readyRead, this, &SimSsdpResponder::_readSearches);

    m_notify = std::make_unique<QUdpSocket>();
    // Bound before the interface is chosen, because Qt sets a multicast interface only on a bound
    // socket.
    if (!m_notify->bind(QHostAddress::LocalHost, 0))
        throw std::runtime_error("announcement socket: " + m_notify->errorString().toStdString());
    m_notify->setMulticastInterface(loopback);
    // The setter returns nothing, so the interface is read back to learn whether it took effect.
    if (m_notify->multicastInterface().index() != loopback.index())
        throw std::runtime_error("multicast interface refused");
}

QNetworkInterface SimSsdpResponder::sendingInterface() const
{
    // Before start() there is no socket, and the result is an invalid interface.
    return m_notify ? m_notify->multicastInterface() : QNetworkInterface();
}

void SimSsdpResponder::announce()
{
    const QByteArray text = "NOTIFY * HTTP/1.1\r\n"
                            "HOST: 239.255.255.250:1900\r\n"
                            "CACHE-CONTROL: max-age=1800\r\n"
                            "LOCATION: " + m_location.toUtf8() + "\r\n"
                            "NT: " + rendererType.toUtf8() + "\r\n"
                            "NTS: ssdp:alive\r\n"
                            "SERVER: Linux/6 UPnP/1.0 QuilloSimTv/1.0\r\n"
                            "USN: uuid:" + m_uuid.toUtf8() + "::" + rendererType.toUtf8() + "\r\n"
                            "\r\n";
    // Needs the socket that start() creates.
    m_notify->writeDatagram(text, group, ssdpPort);
}

void SimSsdpResponder::_readSearches()
{
    // Empties the whole queue on each signal. Datagrams that get no answer are still taken out, so
    // they cannot hold up later ones.
    while (m_listen->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_listen->receiveDatagram();
        const QStringList lines = QString::fromUtf8(datagram.data()).split(QStringLiteral("\r\n"));
        if (!m_answering || !lines.first().startsWith(QLatin1String("M-SEARCH ")))
            continue;
        // Only ever towards this machine.
        if (!datagram.senderAddress().isLoopback())
            continue;
        const QString target = headerValue(lines, QStringLiteral("ST"));
        if (servedTargets.contains(target))
            _answer(target, datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
    }
}

void SimSsdpResponder::_answer(const QString &target, const QHostAddress &to, quint16 port)
{
    const QByteArray text = "HTTP/1.1 200 OK\r\n"
                            "CACHE-CONTROL: max-age=1800\r\n"
                            "EXT:\r\n"
                            "LOCATION: " + m_location.toUtf8() + "\r\n"
                            "SERVER: Linux/6 UPnP/1.0 QuilloSimTv/1.0\r\n"
                            "ST: " + target.toUtf8() + "\r\n"
                            "USN: uuid:" + m_uuid.toUtf8() + "::" + target.toUtf8() + "\r\n"
                            "\r\n";
    // A fresh socket per answer gives each one its own free port. Only an answer sent in full is
    // counted.
    QUdpSocket once;
    if (once.bind(QHostAddress::LocalHost, 0) && once.writeDatagram(text, to, port) == text.size())
        ++m_answered;
}
