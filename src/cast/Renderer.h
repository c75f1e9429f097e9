#pragma once

#include "DeviceDescription.h"
#include "PositionInfo.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <memory>

// One media renderer (a TV) found on the network, and the SOAP actions that
// drive it. Handles are shared: the cast session keeps its renderer after the
// discovery that found it has ended; identity is the handle itself.
class Renderer : public std::enable_shared_from_this<Renderer>
{
public:
    static std::shared_ptr<Renderer> create(DeviceDescription description);

    const QString &friendlyName() const { return m_description.friendlyName; }
    const QString &baseUrl() const { return m_description.baseUrl; }
    const DeviceDescription &description() const { return m_description; }

    // POSTs a prebuilt envelope (see SoapEnvelope) to the service of `action`
    // and yields the answer body. Fails with "not found controlURL" when the
    // renderer has no such service, with the address, status and body on any
    // status but 200, and with HttpError when no answer came in time.
    QCoro::Task<QByteArray> send(QString action, QByteArray body);

    QCoro::Task<> setTransportUri(QString url, QString title);
    QCoro::Task<> play();
    QCoro::Task<> pause();
    QCoro::Task<> stop();
    // `target` is a time text of CastTime::text.
    QCoro::Task<> seek(QString target);
    QCoro::Task<PositionInfo> positionInfo();
    QCoro::Task<int> volume();
    QCoro::Task<> setVolume(int volume);
    // GetVolume, then SetVolume with the sum clamped to 0…100.
    QCoro::Task<> changeVolume(int step);

private:
    explicit Renderer(DeviceDescription description);

    DeviceDescription m_description;
    QNetworkAccessManager m_http;
};
