/*
 * Turns each renderer action into an HTTP POST. The action methods pair an action name with the
 * matching SoapEnvelope body; send() finds the service, posts the body and checks the status, and
 * the queries parse what it yields. Since send() derives the service and the SOAPAction header
 * from the name alone, name and body must belong together. Failures reach the awaiting caller as
 * exceptions.
 */
#include "Renderer.h"

#include "CastHttp.h"
#include "SoapEnvelope.h"
#include "base/AppError.h"
#include "base/Clock.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

namespace {

// Defers deletion, since send() may be resumed from inside a signal of the reply.
struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

} // namespace

std::shared_ptr<Renderer> Renderer::create(DeviceDescription description)
{
    // The constructor is private, out of reach of make_shared. Ownership by a shared_ptr is what
    // lets send() call shared_from_this().
    return std::shared_ptr<Renderer>(new Renderer(std::move(description)));
}

Renderer::Renderer(DeviceDescription description) : m_description(std::move(description))
{
    // Renderers sit on the local network; a proxy can only be in the way.
    m_http.setProxy(QNetworkProxy::NoProxy);
}

QCoro::Task<QByteArray> Renderer::send(QString action, QByteArray body)
{
    // The renderer's network access outlives a session that lets go of it mid-request.
    const std::shared_ptr<Renderer> self = shared_from_this();
    const QString &serviceType = SoapEnvelope::serviceTypeFor(action);
    const QString idPart = serviceType == SoapEnvelope::renderingType ? QStringLiteral("RenderingControl")
                                                                      : QStringLiteral("AVTransport");
    // The pointer refers into m_description, which `self` keeps alive across the wait.
    const DeviceDescription::Service *service = m_description.serviceWithId(idPart);
    if (!service)
        throw AppError(QStringLiteral("not found controlURL"));

    const QString address = m_description.controlAddress(*service);
    QNetworkRequest request{QUrl(address)};
    // The quotation marks are part of the header value, and "#" joins service type and action.
    request.setRawHeader("SOAPAction", '"' + serviceType.toUtf8() + '#' + action.toUtf8() + '"');
    request.setRawHeader("Content-Type", "text/xml");
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(m_http.post(request, body));
    const CastHttp::Answer answer = co_await CastHttp::finish(reply.get());
    if (answer.status != 200)
        throw AppError(QStringLiteral("%1 answered %2: %3")
                           .arg(address, QString::number(answer.status), QString::fromUtf8(answer.body)));
    co_return answer.body;
}

QCoro::Task<> Renderer::setTransportUri(QString url, QString title)
{
    // Local time, because the date is written into the metadata without a zone.
    co_await send(QStringLiteral("SetAVTransportURI"),
                  SoapEnvelope::setTransportUri(url, title, Clock::current().now().toLocalTime()));
}

QCoro::Task<> Renderer::play()
{
    co_await send(QStringLiteral("Play"), SoapEnvelope::play());
}

QCoro::Task<> Renderer::pause()
{
    co_await send(QStringLiteral("Pause"), SoapEnvelope::pause());
}

QCoro::Task<> Renderer::stop()
{
    co_await send(QStringLiteral("Stop"), SoapEnvelope::stop());
}

QCoro::Task<> Renderer::seek(QString target)
{
    co_await send(QStringLiteral("Seek"), SoapEnvelope::seek(target));
}

QCoro::Task<PositionInfo> Renderer::positionInfo()
{
    co_return PositionInfo::parse(co_await send(QStringLiteral("GetPositionInfo"), SoapEnvelope::positionInfo()));
}

QCoro::Task<int> Renderer::volume()
{
    co_return parseCurrentVolume(co_await send(QStringLiteral("GetVolume"), SoapEnvelope::volume()));
}

QCoro::Task<> Renderer::setVolume(int volume)
{
    co_await send(QStringLiteral("SetVolume"), SoapEnvelope::setVolume(volume));
}

QCoro::Task<> Renderer::changeVolume(int step)
{
    // Keeps the renderer alive between the two requests, when no send() holds it.
    const std::shared_ptr<Renderer> self = shared_from_this();
    const int current = co_await volume();
    // A volume of 97 with step 5 sends 100; 3 with step -5 sends 0.
    co_await setVolume(std::clamp(current + step, 0, 100));
}
