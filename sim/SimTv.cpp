/*
 * Simulates a UPnP media renderer over HTTP: a description document for discovery and two SOAP
 * control endpoints. handleRequest() parses and records a control request, _control() applies it
 * to the playback state, and the answer goes out at once, late or not at all, depending on the
 * quirks. No media is played; the position is worked out from the clock by _settle(), which has to
 * run before the state is read or changed. The quirks imitate awkward TVs and are looked up at
 * each request, so they can be changed between two requests.
 */
#include "SimTv.h"

#include "base/Clock.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QUuid>
#include <QXmlStreamReader>
#include <algorithm>

namespace {

// These two types serve both the description document and the SOAPAction check, so what the TV
// advertises is what it accepts.
const QString transportType = QStringLiteral("urn:schemas-upnp-org:service:AVTransport:1");
const QString renderingType = QStringLiteral("urn:schemas-upnp-org:service:RenderingControl:1");
// The description advertises these paths and handleRequest() picks the service by them.
const QString transportPath = QStringLiteral("/upnp/control/AVTransport1");
const QString renderingPath = QStringLiteral("/upnp/control/RenderingControl1");

// The TV's own way of writing times: hours unpadded, as most renderers do.
QString tvTime(qint64 ms, bool withFraction)
{
    // Whole seconds are cut, not rounded: 3725042 ms is 3725 s, so "1:02:05", and ".042" follows
    // when fractions are wanted.
    const qint64 s = ms / 1000;
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(s / 3600)
                       .arg(s % 3600 / 60, 2, 10, QLatin1Char('0'))
                       .arg(s % 60, 2, 10, QLatin1Char('0'));
    if (withFraction)
        text += QStringLiteral(".%1").arg(ms % 1000, 3, 10, QLatin1Char('0'));
    return text;
}

// "H:MM:SS" as the control point sends it; nothing when unreadable.
std::optional<qint64> targetMs(const QString &text)
{
    qint64 seconds = 0;
    const QStringList fields = text.split(u':');
    for (const QString &field : fields) {
        bool ok = false;
        const int value = field.toInt(&ok);
        if (!ok || value < 0)
            return std::nullopt;
        // Each field shifts the sum by a factor of 60: "0:01:30" runs through 0, 1 and 90, giving
        // 90000 ms. Fields above 59 are accepted, so "0:90:00" is 5400 s.
        seconds = seconds * 60 + value;
    }
    // The field count is checked last, so "90" alone parses as a number but is still refused.
    return fields.size() == 3 ? std::optional<qint64>(seconds * 1000) : std::nullopt;
}

// The inner text goes in unchanged, so callers must pass well-formed, already escaped XML.
QByteArray envelope(const QString &inner)
{
    return (QLatin1String("<?xml version=\"1.0\"?>\n"
                          "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body>")
            + inner + QLatin1String("</s:Body></s:Envelope>"))
        .toUtf8();
}

QByteArray response(const QString &action, const QString &serviceType, const QList<std::pair<QString, QString>> &out)
{
    QString inner = QStringLiteral("<u:%1Response xmlns:u=\"%2\">").arg(action, serviceType);
    // Name and value are filled in by one arg() call, so a "%1" or "%2" inside a value, as in a
    // percent-encoded URI, is not taken for a placeholder. Escaping keeps an "&" in a URI from
    // breaking the XML.
    for (const auto &[name, value] : out)
        inner += QStringLiteral("<%1>%2</%1>").arg(name, value.toHtmlEscaped());
    // Here arg() applies to the closing tag alone; run over the whole text, it would also replace
    // percent sequences in the values.
    return envelope(inner + QStringLiteral("</u:%1Response>").arg(action));
}

// The code is the UPnP error inside the SOAP body; the HTTP status is chosen by the caller. The
// description is not escaped, so it must be free of markup characters.
QByteArray fault(int code, const QString &description)
{
    return envelope(QStringLiteral("<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring>"
                                   "<detail><UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\">"
                                   "<errorCode>%1</errorCode><errorDescription>%2</errorDescription>"
                                   "</UPnPError></detail></s:Fault>")
                        .arg(code)
                        .arg(description));
}

} // namespace

SimTv::SimTv(QString friendlyName, QObject *parent)
    : QAbstractHttpServer(parent), m_friendlyName(std::move(friendlyName)),
      m_uuid(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // Port 0 asks the system for a free port, so several TVs can run side by side. The URLs are
    // built from the port that listen() returns.
    const quint16 port = listen(QHostAddress::LocalHost, 0);
    m_base = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

QUrl SimTv::descriptionUrl() const
{
    return m_base.resolved(QUrl(QStringLiteral("/description.xml")));
}

QString SimTv::baseUrl() const
{
    // With URLBase the TV names itself with a trailing "/"; without, the
    // control point falls back to the description's origin.
    return quirks.urlBase ? m_base.toString() + u'/' : m_base.toString();
}

void SimTv::startSsdp()
{
    // The location is passed as text at this point. An exception from the responder's start() goes
    // through to the caller.
    m_ssdp = std::make_unique<SimSsdpResponder>(descriptionUrl().toString(), m_uuid);
    m_ssdp->start();
}

// Copies the matching requests in order of arrival. Refused and unanswered ones are included,
// since recording comes before any check.
QList<SimTv::Request> SimTv::requestsFor(const QString &action) const
{
    QList<Request> matching;
    std::copy_if(m_requests.cbegin(), m_requests.cend(), std::back_inserter(matching),
                 [&](const Request &r) { return r.action == action; });
    return matching;
}

QByteArray SimTv::descriptionDocument() const
{
    const QString urlBase = quirks.urlBase ? QStringLiteral("<URLBase>%1</URLBase>").arg(baseUrl()) : QString();
    const auto service = [](const QString &type, const QString &id, const QString &control) {
        return QStringLiteral("<service><serviceType>%1</serviceType><serviceId>urn:upnp-org:serviceId:%2</serviceId>"
                              "<SCPDURL>/scpd/%2.xml</SCPDURL><controlURL>%3</controlURL>"
                              "<eventSubURL>/upnp/event/%2</eventSubURL></service>")
            .arg(type, id, control);
    };
    // The placeholders are filled in the first literal only; the service blocks are appended
    // afterwards. The friendly name is escaped because it may hold any text.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                           "<root xmlns=\"urn:schemas-upnp-org:device-1-0\">"
                           "<specVersion><major>1</major><minor>0</minor></specVersion>%1"
                           "<device><deviceType>urn:schemas-upnp-org:device:MediaRenderer:1</deviceType>"
                           "<friendlyName>%2</friendlyName><manufacturer>Quillo</manufacturer>"
                           "<modelName>Simulated TV</modelName><UDN>uuid:%3</UDN><serviceList>")
                .arg(urlBase, m_friendlyName.toHtmlEscaped(), m_uuid)
            + service(QStringLiteral("urn:schemas-upnp-org:service:ConnectionManager:1"),
                      QStringLiteral("ConnectionManager"), QStringLiteral("/upnp/control/ConnectionManager1"))
            + service(transportType, QStringLiteral("AVTransport"), transportPath)
            + service(renderingType, QStringLiteral("RenderingControl"), renderingPath)
            + QStringLiteral("</serviceList></device></root>"))
        .toUtf8();
}

// Books the time played since m_since into m_positionMs and moves m_since to now, so no stretch is
// counted twice. There is no timer: the end of the medium is noticed at the next call. With 50000
// ms booked, a duration of 60000 and 15 s gone by, the sum of 65000 is cut to 60000, the state
// becomes Stopped and m_ended is set. That flag tells a natural end from a Stop command.
void SimTv::_settle()
{
    if (m_state != State::Playing)
        return;
    const QDateTime now = Clock::current().now();
    m_positionMs += m_since.msecsTo(now);
    m_since = now;
    if (m_positionMs >= m_durationMs) {
        m_positionMs = m_durationMs;
        m_state = State::Stopped;
        m_ended = true;
    }
}

qint64 SimTv::_positionMs()
{
    _settle();
    return m_positionMs;
}

int SimTv::position()
{
    // Cuts to whole seconds, so 1999 ms reads as 1.
    return static_cast<int>(_positionMs() / 1000);
}

// Settles first, so a caller that merely polls sees PLAYING turn into STOPPED once the duration
// has passed.
QString SimTv::transportState()
{
    _settle();
    switch (m_state) {
    case State::NoMedia:
        return QStringLiteral("NO_MEDIA_PRESENT");
    case State::Stopped:
        return QStringLiteral("STOPPED");
    case State::Playing:
        return QStringLiteral("PLAYING");
    case State::Paused:
        return QStringLiteral("PAUSED_PLAYBACK");
    }
    return {};
}

SimTv::Answer SimTv::_positionInfo()
{
    _settle();
    QString uri = m_uri;
    qint64 duration = m_durationMs;
    qint64 position = m_positionMs;
    // Stale readings come before every other case. With staleReadings at 2, the first two readings
    // after a new URI still report the former medium, and the third reports the new one. Each
    // reading uses one up, however much time passes.
    if (m_staleLeft > 0) {
        --m_staleLeft;
        uri = m_oldUri;
        duration = m_oldDurationMs;
        position = m_oldPositionMs;
    } else if (m_state == State::NoMedia || (m_ended && quirks.noMediaAfterEnd)) {
        return {200, response(QStringLiteral("GetPositionInfo"), transportType,
                              {{"Track", "0"}, {"TrackDuration", ""}, {"TrackMetaData", ""}, {"TrackURI", ""},
                               {"RelTime", ""}, {"AbsTime", ""}, {"RelCount", "2147483647"},
                               {"AbsCount", "2147483647"}})};
    }
    const QString rel = tvTime(position, quirks.fractionalTimes);
    return {200, response(QStringLiteral("GetPositionInfo"), transportType,
                          {{"Track", "1"}, {"TrackDuration", tvTime(duration, quirks.fractionalTimes)},
                           {"TrackMetaData", "NOT_IMPLEMENTED"}, {"TrackURI", uri}, {"RelTime", rel},
                           {"AbsTime", rel}, {"RelCount", "2147483647"}, {"AbsCount", "2147483647"}})};
}

SimTv::Answer SimTv::_control(const QString &serviceType, const Request &request,
                              const QHash<QString, QString> &arguments)
{
    const QString &action = request.action;
    // Both quirks act before any state is touched, so a failing or broken Play does not start
    // playback. An action in both sets gets the failure.
    if (quirks.failing.contains(action))
        return {500, fault(501, QStringLiteral("Action Failed"))};
    // The status says success but the elements are never closed, so the control point meets the
    // error only when it parses the body.
    if (quirks.broken.contains(action))
        return {200, "<s:Envelope><s:Body><u:" + action.toUtf8() + "Response>"};
    const auto ok = [&](const QList<std::pair<QString, QString>> &out = {}) {
        return Answer{200, response(action, serviceType, out)};
    };

    // Volume actions are finished here and work without a medium, as they never reach the
    // transport checks below.
    if (serviceType == renderingType) {
        if (action == QLatin1String("GetVolume"))
            return ok({{"CurrentVolume", QString::number(m_volume)}});
        if (action == QLatin1String("SetVolume")) {
            bool valid = false;
            const int volume = arguments.value(QStringLiteral("DesiredVolume")).toInt(&valid);
            // A missing argument is an empty string, which fails the conversion. 0 and 100 are
            // both accepted, and a refused value leaves the volume as it was.
            if (!valid || volume < 0 || volume > 100)
                return {500, fault(402, QStringLiteral("Invalid Args"))};
            m_volume = volume;
            return ok();
        }
        return {500, fault(401, QStringLiteral("Invalid Action"))};
    }

    // Played time must be booked while the state is still Playing. If Pause came first, the
    // seconds since m_since would be lost, because _settle() does nothing in the other states.
    _settle();
    if (action == QLatin1String("SetAVTransportURI")) {
        // The old values are saved before they are overwritten; _positionInfo() reports them while
        // stale readings are left.
        m_oldUri = m_uri;
        m_oldDurationMs = m_durationMs;
        m_oldPositionMs = m_positionMs;
        m_staleLeft = quirks.staleReadings;
        m_uri = arguments.value(QStringLiteral("CurrentURI"));
        // The length comes from m_mediaMs, whatever the URI names; nothing is fetched.
        m_durationMs = m_mediaMs;
        m_positionMs = 0;
        m_ended = false;
        // A new medium waits at 0 until Play, even if the former one was playing.
        m_state = State::Stopped;
        return ok();
    }
    // Handled ahead of the check for a medium, because an empty TV answers this query with blank
    // fields instead of an error.
    if (action == QLatin1String("GetPositionInfo"))
        return _positionInfo();
    // Without a medium, this also catches unknown action names, which get 701 here and not the 401
    // at the end.
    if (m_state == State::NoMedia)
        return {500, fault(701, QStringLiteral("Transition not available"))};
    if (action == QLatin1String("Play")) {
        // After a natural end the position equals the duration, and the next _settle() would stop
        // playback again at once. A paused medium keeps its position and resumes there.
        if (m_ended)
            m_positionMs = 0;
        m_ended = false;
        m_state = State::Playing;
        // Time spent paused or stopped must not count as played, so the measuring starts afresh.
        m_since = Clock::current().now();
        return ok();
    }
    if (action == QLatin1String("Pause")) {
        m_state = State::Paused;
        return ok();
    }
    if (action == QLatin1String("Stop")) {
        m_state = State::Stopped;
        m_positionMs = 0;
        return ok();
    }
    if (action == QLatin1String("Seek")) {
        // A target equal to the duration is allowed; while playing, the next _settle() then
        // reports the end. An unreadable time, another unit or a target beyond the duration gets
        // 711.
        const std::optional<qint64> target = targetMs(arguments.value(QStringLiteral("Target")));
        if (arguments.value(QStringLiteral("Unit")) != QLatin1String("REL_TIME") || !target
            || *target > m_durationMs)
            return {500, fault(711, QStringLiteral("Illegal seek target"))};
        // With the quirk the TV reports success and plays on from where it was, so only a later
        // position reading reveals that the seek had no effect.
        if (!quirks.ignoresSeeks) {
            m_positionMs = *target;
            m_since = Clock::current().now();
        }
        return ok();
    }
    return {500, fault(401, QStringLiteral("Invalid Action"))};
}

bool SimTv::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString path = request.url().path();
    // Shared because a delayed answer has to keep the responder alive after this method has
    // returned.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    if (request.method() == QHttpServerRequest::Method::Get && path == QLatin1String("/description.xml")) {
        ++m_descriptionFetches;
        responder->write(descriptionDocument(), "text/xml; charset=\"utf-8\"");
        return true;
    }
    const QString serviceType = path == transportPath ? transportType : path == renderingPath ? renderingType : QString();
    // Returning false passes the request on to missingHandler(), which answers 404. That covers
    // unknown paths and any method but POST on the control paths.
    if (request.method() != QHttpServerRequest::Method::Post || serviceType.isEmpty())
        return false;

    Request seen;
    seen.path = path;
    seen.body = request.body();
    for (const auto &[name, value] : request.headers()) {
        if (name.compare("SOAPAction", Qt::CaseInsensitive) == 0)
            seen.soapAction = value;
        else if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
            seen.contentType = value;
    }
    // The action element inside s:Body and its arguments.
    QHash<QString, QString> arguments;
    QXmlStreamReader xml(seen.body);
    // Counts open elements: Envelope is 1, Body 2, the action 3 and its arguments 4.
    int depth = 0;
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (xml.isEndElement())
            --depth;
        if (!xml.isStartElement())
            continue;
        ++depth;
        if (depth == 3) {
            seen.action = xml.name().toString();
        } else if (depth == 4) {
            const QString name = xml.name().toString();
            arguments.insert(name, xml.readElementText(QXmlStreamReader::IncludeChildElements));
            // readElementText() has already consumed the end tag, so the loop never sees it and
            // the level is taken back here. Otherwise the second argument would count as depth 5
            // and be missed.
            --depth;
        }
    }
    // Recorded before the checks, so malformed requests can be inspected too.
    m_requests.append(seen);

    Answer answer;
    // The header must match with its quotes, as in
    // "urn:schemas-upnp-org:service:AVTransport:1#Play", and must name the action found in the
    // body.
    const QByteArray expectedAction = '"' + serviceType.toUtf8() + '#' + seen.action.toUtf8() + '"';
    if (xml.hasError() || seen.action.isEmpty() || seen.soapAction != expectedAction)
        answer = {500, fault(401, QStringLiteral("Invalid Action"))};
    else
        answer = _control(serviceType, seen, arguments);

    // Checked after _control(), so a silent TV still carries out the command; only the answer is
    // missing.
    if (quirks.silent)
        return true; // the connection stays open and silent
    // The state has already changed when the wait begins; the delay holds back just the answer,
    // whose content is fixed by now.
    if (quirks.answerDelay.count() > 0)
        _answerLater(responder, socket, answer, quirks.answerDelay);
    else
        responder->write(answer.body, "text/xml; charset=\"utf-8\"",
                         static_cast<QHttpServerResponder::StatusCode>(answer.status));
    return true;
}

void SimTv::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

// The arguments are taken by value, since the caller's variables are gone by the time the
// coroutine resumes.
QCoro::Task<> SimTv::_answerLater(std::shared_ptr<QHttpServerResponder> responder, QPointer<QTcpSocket> socket,
                                  Answer answer, std::chrono::milliseconds delay)
{
    // The TV may be destroyed during the wait, so a guarded pointer is taken before suspending and
    // tested afterwards.
    QPointer<SimTv> self(this);
    co_await Clock::current().sleep(delay);
    // The control point may have given up and closed the connection meanwhile.
    if (self && socket && socket->state() == QAbstractSocket::ConnectedState)
        responder->write(answer.body, "text/xml; charset=\"utf-8\"",
                         static_cast<QHttpServerResponder::StatusCode>(answer.status));
}
