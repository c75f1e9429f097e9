#pragma once

#include "Renderer.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QObject>
#include <memory>
#include <optional>

class QUdpSocket;

// Finds UPnP devices with SSDP while it runs: listens for announcements on
// port 1900, sends a search pass at once and every 2 s, fetches the
// description behind every LOCATION heard and keeps the devices by base
// address. devicesChanged() reports a new list when a device was added, or
// when a known one is heard again 6 s or more after the last report; devices
// not heard for more than 120 s leave the list at the next report.
class DeviceDiscovery : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds passInterval{2000};
    static constexpr std::chrono::milliseconds firstPassGap{30};
    static constexpr std::chrono::seconds refreshAfter{6};
    static constexpr std::chrono::seconds forgetAfter{120};

    // Searches go out on `multicastInterface`, and only peers on its subnets
    // are heard and asked for descriptions. An invalid interface means the
    // system's default route and any peer: the product on a home network.
    // Anything that must stay on this machine passes the loopback interface.
    explicit DeviceDiscovery(QNetworkInterface multicastInterface, QObject *parent = nullptr);
    ~DeviceDiscovery() override;

    // Binds the sockets and starts the passes; throws AppError when a socket
    // cannot be bound or the group cannot be joined.
    void start();
    // Closes the sockets, ends the passes and drops unfinished fetches.
    void stop();
    bool running() const { return m_listen != nullptr; }

    // Every device known at the last report, in the order first found.
    QList<std::shared_ptr<Renderer>> devices() const;
    // Descriptions asked for and not yet read.
    int pendingFetches() const { return m_pendingFetches; }
    // The interface the search socket sends multicast on, as the socket reports it.
    QNetworkInterface sendingInterface() const;

signals:
    void devicesChanged();

private:
    struct Known
    {
        std::shared_ptr<Renderer> renderer;
        QDateTime lastHeard;
    };

    QCoro::Task<> _searchPasses(quint64 run);
    void _sendSearch(const QString &target, int mx);
    void _readDatagrams(QUdpSocket *socket);
    bool _isPeer(const QHostAddress &address) const;
    void _askDescription(const QUrl &location);
    QCoro::Task<> _fetchDescription(QUrl location, quint64 run);
    void _heard(const DeviceDescription &description);

    QNetworkInterface m_interface;
    std::unique_ptr<QUdpSocket> m_listen; // port 1900, the group joined: announcements
    std::unique_ptr<QUdpSocket> m_search; // a free port: searches and their answers
    QNetworkAccessManager m_http;
    quint64 m_run = 0; // changes at every start and stop; ends older passes and fetches
    int m_pendingFetches = 0;
    // Every message naming a description gets a fetch of its own, but one
    // address is fetched once at a time: a device answers a search with
    // several messages at once, and six fetches side by side brought the
    // first description later than one alone. By address being fetched, the
    // fetches still to follow.
    QHash<QUrl, int> m_waitingFetches;
    QList<Known> m_known;
    std::optional<QDateTime> m_lastReport;
};
