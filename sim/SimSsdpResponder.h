#pragma once

#include <QObject>
#include <QString>
#include <QUdpSocket>
#include <memory>

// The SSDP side of a simulated TV, on loopback only: it hears searches on
// 239.255.255.250:1900 through the loopback interface, answers those from
// loopback senders whose target it serves from a temporary port (as real
// renderers do), and announces itself there on request.
class SimSsdpResponder : public QObject
{
    Q_OBJECT

public:
    SimSsdpResponder(QString location, QString uuid, QObject *parent = nullptr);

    // Throws std::runtime_error when the loopback sockets cannot be set up.
    void start();
    // One NOTIFY ssdp:alive for the renderer device.
    void announce();
    // A TV that was switched off answers nothing.
    void setAnswering(bool answering) { m_answering = answering; }
    void setLocation(QString location) { m_location = std::move(location); }

    // The interface the announcements go out on, as the socket reports it.
    QNetworkInterface sendingInterface() const;
    int searchesAnswered() const { return m_answered; }

private:
    void _readSearches();
    void _answer(const QString &target, const QHostAddress &to, quint16 port);

    QString m_location;
    QString m_uuid;
    bool m_answering = true;
    int m_answered = 0;
    std::unique_ptr<QUdpSocket> m_listen;
    std::unique_ptr<QUdpSocket> m_notify;
};
