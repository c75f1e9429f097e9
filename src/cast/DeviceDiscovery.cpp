/*
 * Runs SSDP over two UDP sockets and fetches descriptions over HTTP, as callbacks and coroutines
 * that share this object's members. A datagram from either socket goes through _readDatagrams() to
 * _askDescription(), which starts or queues a fetch; _heard() merges the parsed result into
 * m_known and may emit devicesChanged(). _searchPasses() runs beside this and sends the searches
 * that bring answers. Each coroutine carries the m_run it began with and ends once the member
 * differs, so stop() need not wait for one.
 */
#include "DeviceDiscovery.h"

#include "CastHttp.h"
#include "CastLogging.h"
#include "SsdpMessage.h"
#include "base/AppError.h"
#include "base/Clock.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QUdpSocket>

using namespace std::chrono_literals;

namespace {

// Deletion goes through the event loop because the coroutine holding a reply may be resumed from
// one of the reply's own signals, where a plain delete would destroy the sender.
struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

// The target of each pass after the first, by pass number modulo 5.
const QString &cycleTarget(int pass)
{
    // Passes 1 to 5 ask for renderer, transport, renderer, transport, all. Pass 0 never comes
    // here.
    switch (pass % 5) {
    case 0:
        return SsdpMessage::allTarget;
    case 1:
    case 3:
        return SsdpMessage::rendererTarget;
    default:
        return SsdpMessage::transportTarget;
    }
}

} // namespace

DeviceDiscovery::DeviceDiscovery(QNetworkInterface multicastInterface, QObject *parent)
    : QObject(parent), m_interface(std::move(multicastInterface))
{
    // Devices sit on the local network; a proxy can only be in the way.
    m_http.setProxy(QNetworkProxy::NoProxy);
}

DeviceDiscovery::~DeviceDiscovery()
{
    // A fetch resumed by the aborts still finds the members and leaves because m_run changed; one
    // resumed after destruction finds its QPointer null.
    stop();
}

void DeviceDiscovery::start()
{
    if (running())
        return;
    // Both sockets stay in locals until every step has succeeded, so a throw closes them and
    // leaves running() false.
    auto listen = std::make_unique<QUdpSocket>();
    // Devices sit on the local network; asking for a proxy only costs time.
    listen->setProxy(QNetworkProxy::NoProxy);
    // Other UPnP programs on the machine may hold this port too; sharing lets both bind it.
    if (!listen->bind(QHostAddress::AnyIPv4, SsdpMessage::port,
                      QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        throw AppError(QStringLiteral("port %1: %2").arg(SsdpMessage::port).arg(listen->errorString()));
    const bool joined = m_interface.isValid() ? listen->joinMulticastGroup(SsdpMessage::group, m_interface)
                                              : listen->joinMulticastGroup(SsdpMessage::group);
    if (!joined)
        throw AppError(QStringLiteral("multicast group: ") + listen->errorString());

    auto search = std::make_unique<QUdpSocket>();
    search->setProxy(QNetworkProxy::NoProxy);
    // Port 0 lets the system choose. Devices answer to the port a search came from, so answers
    // arrive on this socket and not on the shared port.
    if (!search->bind(QHostAddress::AnyIPv4, 0))
        throw AppError(QStringLiteral("search socket: ") + search->errorString());
    if (m_interface.isValid()) {
        search->setMulticastInterface(m_interface);
        // The setter reports nothing, so a refusal shows only by reading the interface back.
        if (search->multicastInterface().index() != m_interface.index())
            throw AppError(QStringLiteral("multicast interface %1 refused").arg(m_interface.name()));
    }

    m_listen = std::move(listen);
    m_search = std::move(search);
    connect(m_listen.get(), &QUdpSocket::readyRead, this, [this] { _readDatagrams(m_listen.get()); });
    connect(m_search.get(), &QUdpSocket::readyRead, this, [this] { _readDatagrams(m_search.get()); });
    // The coroutine runs at once up to its first co_await and sends a search on the way, so
    // m_search must already be in place.
    _searchPasses(++m_run);
}

void DeviceDiscovery::stop()
{
    // A pass that wakes later sees another number and ends before it would use the null m_search.
    ++m_run;
    m_listen.reset();
    m_search.reset();
    // Takes back only fetches not yet started; a running one subtracts itself when it resumes.
    // With one running and two waiting, 2 go here and 1 there.
    for (const int waiting : std::as_const(m_waitingFetches))
        m_pendingFetches -= waiting;
    m_waitingFetches.clear();
    // Aborting finishes a reply, so its coroutine need not wait for the network.
    for (QNetworkReply *reply : m_http.findChildren<QNetworkReply *>())
        reply->abort();
}

QList<std::shared_ptr<Renderer>> DeviceDiscovery::devices() const
{
    // Stopping does not clear m_known, so devices of an earlier run are still listed.
    QList<std::shared_ptr<Renderer>> list;
    for (const Known &known : m_known)
        list.append(known.renderer);
    return list;
}

QNetworkInterface DeviceDiscovery::sendingInterface() const
{
    return m_search ? m_search->multicastInterface() : QNetworkInterface();
}

QCoro::Task<> DeviceDiscovery::_searchPasses(quint64 run)
{
    QPointer<DeviceDiscovery> self(this);
    // The pointer is tested first, since m_run cannot be read once the object is gone.
    const auto current = [&] { return self && self->m_run == run; };
    for (int pass = 0; current(); ++pass) {
        const QDateTime passStart = Clock::current().now();
        if (pass == 0) {
            const QString *targets[] = {&SsdpMessage::allTarget, &SsdpMessage::rendererTarget,
                                        &SsdpMessage::transportTarget};
            // The first pass asks for all three targets, 30 ms apart, with an MX of 1 so that
            // devices spread their answers over one second instead of three.
            for (int k = 0; k < 3; ++k) {
                if (k > 0) {
                    co_await Clock::current().sleep(firstPassGap);
                    if (!current())
                        co_return;
                }
                _sendSearch(*targets[k], 1);
            }
        } else {
            _sendSearch(cycleTarget(pass), 3);
        }
        // Time spent counts towards the interval: a first pass that took 60 ms sleeps 1940 ms. The
        // lower bound keeps a longer pass from giving a negative sleep.
        const qint64 spent = passStart.msecsTo(Clock::current().now());
        co_await Clock::current().sleep(std::max(0ms, passInterval - std::chrono::milliseconds(spent)));
    }
}

void DeviceDiscovery::_sendSearch(const QString &target, int mx)
{
    // Needs an open m_search; _searchPasses() checks the run after each sleep before calling this.
    m_search->writeDatagram(SsdpMessage::search(target, mx), SsdpMessage::group, SsdpMessage::port);
}

bool DeviceDiscovery::_isPeer(const QHostAddress &address) const
{
    if (!m_interface.isValid())
        return true;
    const QHostAddress plain(address.toIPv4Address());
    for (const QNetworkAddressEntry &entry : m_interface.addressEntries())
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol
            && plain.isInSubnet(entry.ip(), entry.prefixLength()))
            return true;
    return false;
}

void DeviceDiscovery::_readDatagrams(QUdpSocket *socket)
{
    // Read until empty: readyRead does not come again for datagrams left waiting.
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        if (!_isPeer(datagram.senderAddress()))
            continue;
        const std::optional<QString> location = SsdpMessage::location(datagram.data());
        if (!location)
            continue;
        const QUrl address(*location);
        // The sender's address says nothing about the host its LOCATION names, so that host is
        // checked too.
        if (!address.isValid() || !_isPeer(QHostAddress(address.host())))
            continue;
        _askDescription(address);
    }
}

void DeviceDiscovery::_askDescription(const QUrl &location)
{
    // Counts messages, not requests: three naming one address give 3 here, with one fetch running
    // and 2 in m_waitingFetches.
    ++m_pendingFetches;
    if (const auto fetching = m_waitingFetches.find(location); fetching != m_waitingFetches.end()) {
        ++*fetching;
        return;
    }
    // The entry comes before the fetch, which looks it up when it finishes.
    m_waitingFetches.insert(location, 0);
    _fetchDescription(location, m_run);
}

// The address is taken by value because the coroutine outlives the caller's variable.
QCoro::Task<> DeviceDiscovery::_fetchDescription(QUrl location, quint64 run)
{
    QPointer<DeviceDiscovery> self(this);
    std::optional<DeviceDescription> description;
    try {
        std::unique_ptr<QNetworkReply, ReplyDeleter> reply(m_http.get(QNetworkRequest(location)));
        const CastHttp::Answer answer = co_await CastHttp::finish(reply.get());
        if (answer.status == 200)
            description = DeviceDescription::parse(answer.body, location);
    } catch (const AppError &error) {
        // An unreadable device is simply not listed.
        CastLogging::dropped("Description of a device", error);
    }
    if (!self)
        co_return;
    // Comes before the run check so that a fetch ended by stop() is still subtracted.
    --m_pendingFetches;
    if (m_run != run)
        co_return;
    if (description)
        _heard(*description);
    // Whoever heard of the device may have stopped the search, or ended it.
    if (!self || m_run != run)
        co_return;
    // The fetch for the next message naming this address, if one came meanwhile.
    const auto waiting = m_waitingFetches.find(location);
    // The entry is sure to exist: within one run only this erase removes it.
    if (*waiting == 0) {
        m_waitingFetches.erase(waiting);
        co_return;
    }
    // One waiting fetch becomes the running one. m_pendingFetches stays as it is, having been
    // raised when the message came.
    --*waiting;
    _fetchDescription(location, run);
}

void DeviceDiscovery::_heard(const DeviceDescription &description)
{
    const QDateTime now = Clock::current().now();
    bool report = false;
    auto known = std::find_if(m_known.begin(), m_known.end(),
                              [&](const Known &k) { return k.renderer->baseUrl() == description.baseUrl; });
    if (known == m_known.end()) {
        // Only an unseen base address makes a Renderer; a known device keeps its handle and its
        // first description.
        m_known.append({Renderer::create(description), now});
        report = true;
    } else {
        known->lastHeard = now;
        // After a report at 0 s, a known device heard at 5 s only renews lastHeard, while one
        // heard at 7 s causes a report.
        report = !m_lastReport || m_lastReport->msecsTo(now) >= std::chrono::milliseconds(refreshAfter).count();
    }
    if (!report)
        return;
    // The device just heard cannot be removed, its age being 0. The removal may invalidate
    // `known`, which is not used after it.
    m_known.removeIf([&](const Known &k) { return k.lastHeard.msecsTo(now) > std::chrono::milliseconds(forgetAfter).count(); });
    m_lastReport = now;
    // Emitted last, with the list and m_lastReport settled, because a slot may call stop() or
    // destroy this object.
    emit devicesChanged();
}
