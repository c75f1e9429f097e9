#pragma once

#include "SimSsdpResponder.h"

#include <QAbstractHttpServer>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpSocket>
#include <QSet>
#include <QUrl>
#include <chrono>
#include <memory>

class QHttpServerResponder;

// Ways in which real TVs misbehave, switched on one by one.
struct SimTvQuirks
{
    bool ignoresSeeks = false;     // Seek answers 200 and the position stays
    int staleReadings = 0;         // position readings after a new media that still show the old one
    std::chrono::milliseconds answerDelay{0}; // every control answer this late (on the clock)
    bool silent = false;           // control requests are taken and never answered
    QSet<QString> failing;         // actions answered with HTTP 500 and a UPnP fault
    QSet<QString> broken;          // actions answered 200 with a body that is not XML
    bool fractionalTimes = false;  // times with milliseconds: "0:00:05.262"
    bool noMediaAfterEnd = false;  // TrackDuration and RelTime empty once the media ended
    bool urlBase = true;           // the description carries URLBase
};

// A UPnP media renderer on 127.0.0.1: device description, AVTransport and
// RenderingControl over SOAP, and (after startSsdp) discovery on loopback.
// Positions advance on Clock::current() while it plays.
class SimTv : public QAbstractHttpServer
{
    Q_OBJECT

public:
    // One control request as the TV received it.
    struct Request
    {
        QString path;
        QByteArray soapAction;
        QByteArray contentType;
        QByteArray body;
        QString action; // from the body
    };

    explicit SimTv(QString friendlyName, QObject *parent = nullptr);

    QUrl descriptionUrl() const;
    // The base address the control point should index the TV by.
    QString baseUrl() const;
    const QString &friendlyName() const { return m_friendlyName; }

    SimTvQuirks quirks;
    // The length of every media set from now on.
    void setMediaSeconds(int seconds) { m_mediaMs = seconds * 1000LL; }

    // Hears and answers searches on loopback; throws when that is impossible.
    void startSsdp();
    SimSsdpResponder &ssdp() { return *m_ssdp; }

    QString transportState();
    const QString &currentUri() const { return m_uri; }
    // Whole seconds into the media.
    int position();
    int volume() const { return m_volume; }
    void setVolume(int volume) { m_volume = volume; }

    // The device description document it serves, and how often it was fetched.
    QByteArray descriptionDocument() const;
    int descriptionFetches() const { return m_descriptionFetches; }

    const QList<Request> &requests() const { return m_requests; }
    QList<Request> requestsFor(const QString &action) const;
    void clearRequests() { m_requests.clear(); }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Answer
    {
        int status = 200;
        QByteArray body;
    };
    enum class State { NoMedia, Stopped, Playing, Paused };

    Answer _control(const QString &serviceType, const Request &request, const QHash<QString, QString> &arguments);
    Answer _positionInfo();
    void _settle(); // moves a playing media on to now, and to its end
    qint64 _positionMs();
    QCoro::Task<> _answerLater(std::shared_ptr<QHttpServerResponder> responder, QPointer<QTcpSocket> socket,
                               Answer answer, std::chrono::milliseconds delay);

    QString m_friendlyName;
    QString m_uuid;
    QUrl m_base;
    std::unique_ptr<SimSsdpResponder> m_ssdp;
    QList<Request> m_requests;
    int m_descriptionFetches = 0;

    qint64 m_mediaMs = 600 * 1000;
    State m_state = State::NoMedia;
    QString m_uri;
    qint64 m_durationMs = 0;
    qint64 m_positionMs = 0;  // at m_since while playing, else where it stands
    QDateTime m_since;
    bool m_ended = false;
    int m_volume = 50;
    // What stale readings still show.
    QString m_oldUri;
    qint64 m_oldDurationMs = 0;
    qint64 m_oldPositionMs = 0;
    int m_staleLeft = 0;
};
