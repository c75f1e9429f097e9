/*
 * Plays the service over HTTP on a port of its own. Every request passes through handleRequest(),
 * which records it, checks its signature, takes at most one waiting fault for its path and then
 * picks the answer: a fault's own, the voucher for a wrong signature, a set answer, a route or the
 * -404 envelope. Faults that alter an answer are applied after that choice, those of delivery
 * while sending. The login handlers share one session token: a confirmed QR poll hands it out as a
 * cookie, and the account answer looks for it.
 */
#include "SimService.h"

#include "service/WbiSigner.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Key carriers as the service hands them out; only the file names matter.
const QString imgKey = QStringLiteral("7cd084941338484aae1ad9425b84077c");
// The pair is sent out by _wbiImage() and goes into mixinKey(), so a client that signs with the
// keys it was given passes _checkSignature().
const QString subKey = QStringLiteral("4932caff0ff746eab6f01bf08b70ac45");

QString randomHex(int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(QString::number(QRandomGenerator::global()->bounded(16), 16));
    return text;
}

QByteArray riskControlPage()
{
    return "<!DOCTYPE html><html><head><title>412 Precondition Failed</title></head>"
           "<body><h1>412</h1><p>由于触发哔哩哔哩安全风控策略，该次访问请求被拒绝。</p></body></html>";
}

// Every number inside `value` written as its text, as "3493118" for 3493118.
QJsonValue numbersAsText(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole numbers below 2^53 go through qint64, because formatting the double directly keeps
        // six significant digits and would turn 3493118 into "3.49312e+06". A fraction such as
        // 12.5 becomes "12.5".
        return std::trunc(number) == number && std::abs(number) < 0x1p53 ? QString::number(qint64(number))
                                                                           : QString::number(number);
    }
    if (value.isArray()) {
        QJsonArray texts;
        for (const QJsonValue &item : value.toArray())
            texts.append(numbersAsText(item));
        return texts;
    }
    if (value.isObject()) {
        QJsonObject texts = value.toObject();
        for (auto it = texts.begin(); it != texts.end(); ++it)
            *it = numbersAsText(*it);
        return texts;
    }
    // Texts, booleans and null stay as they are.
    return value;
}

// `data` with each of its objects and lists replaced by null.
QJsonValue nullMembers(const QJsonValue &data)
{
    // Works on the top level only: numbers and texts directly in `data` survive, while each object
    // or list goes as a whole. Data that is not an object is returned unchanged.
    if (!data.isObject())
        return data;
    QJsonObject nulled = data.toObject();
    for (auto it = nulled.begin(); it != nulled.end(); ++it)
        if (it->isObject() || it->isArray())
            *it = QJsonValue::Null;
    return nulled;
}

} // namespace

// Names are compared without regard to case, as HTTP requires, and the first match wins. A missing
// header cannot be told from an empty one.
QByteArray SimRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// The first value wins when a key is repeated, and a missing key gives an empty text.
QString SimRequest::queryValue(const QString &key) const
{
    for (const auto &[k, v] : query)
        if (k == key)
            return v;
    return {};
}

QStringList SimRequest::queryKeys() const
{
    QStringList keys;
    for (const auto &item : query)
        keys.append(item.first);
    return keys;
}

SimService::SimService(QObject *parent) : SimService(QHostAddress(QHostAddress::LocalHost), parent) {}

SimService::SimService(const QHostAddress &address, QObject *parent)
    : QAbstractHttpServer(parent), m_sessionToken(randomHex(32))
{
    // Port 0 lets the system choose a free one, so several services can run side by side. The base
    // URL can therefore be built only after listening.
    const quint16 port = listen(address, 0);
    m_baseUrl = QUrl(QStringLiteral("http://%1:%2").arg(address.toString()).arg(port));

    m_routes.insert(QStringLiteral("/x/frontend/finger/spi"), [this](const SimRequest &r) { return _deviceCookies(r); });
    m_routes.insert(QStringLiteral("/x/web-interface/nav"), [this](const SimRequest &r) { return _account(r); });
    m_routes.insert(QStringLiteral("/x/passport-login/web/qrcode/generate"),
                    [this](const SimRequest &r) { return _qrGenerate(r); });
    m_routes.insert(QStringLiteral("/x/passport-login/web/qrcode/poll"),
                    [this](const SimRequest &r) { return _qrPoll(r); });
}

// Returns copies in order of arrival. The path is compared exactly and without its query, and
// requests that met a fault are included.
QList<SimRequest> SimService::requestsTo(const QString &path) const
{
    QList<SimRequest> matching;
    std::copy_if(m_requests.cbegin(), m_requests.cend(), std::back_inserter(matching),
                 [&](const SimRequest &r) { return r.path == path; });
    return matching;
}

// Faults for one path queue up and are used in the order given: two resets followed by one stall
// affect requests 1 to 3, and the fourth is answered as usual. A count of 0 or less still acts
// once, since the count is checked after use.
void SimService::injectFault(const QString &path, SimFault fault, int times, int delayMs)
{
    m_faults[path].append({fault, times, delayMs});
}

// Takes precedence over a route for the same path and replaces an earlier answer for it. A request
// with a wrong signature still gets the voucher.
void SimService::setAnswer(const QString &path, const QJsonObject &body)
{
    m_answers.insert(path, body);
}

QString SimService::mixinKey() const
{
    return WbiSigner::mixinKey(imgKey, subKey).value_or(QString());
}

// Recomputed the way the service documents it, apart from the client's code.
bool SimService::_checkSignature(const SimRequest &request) const
{
    // The signature covers every parameter except w_rid itself, which is set aside for the
    // comparison at the end.
    QList<std::pair<QString, QString>> items;
    QString rid;
    for (const auto &item : request.query) {
        if (item.first == QLatin1String("w_rid"))
            rid = item.second;
        else
            items.append(item);
    }
    // The order in the address does not matter to the signature: both sides sort by key before
    // hashing.
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList pieces;
    for (auto [key, value] : items) {
        // These characters are taken out of the values before encoding, so a client that signs
        // them unfiltered gets a different digest.
        value.remove(QRegularExpression(QStringLiteral("[!'()*]")));
        // The query arrived decoded and is encoded again here. The characters passed as exceptions
        // stay plain, and a space becomes %20, not a plus sign.
        pieces.append(QString::fromLatin1(QUrl::toPercentEncoding(key, "!~*'()") + '='
                                          + QUrl::toPercentEncoding(value, "!~*'()")));
    }
    // The mixin key follows the last parameter directly, without an "&" between them. The digest
    // is compared as lower-case hex.
    const QByteArray digest = QCryptographicHash::hash((pieces.join(u'&') + mixinKey()).toUtf8(),
                                                       QCryptographicHash::Md5);
    return rid == QString::fromLatin1(digest.toHex());
}

bool SimService::_isLoggedIn(const SimRequest &request) const
{
    // The whole pair is compared, so a longer value that merely begins with the token does not
    // count as logged in. The pairs must be separated by a semicolon and one space.
    const QString cookies = QString::fromUtf8(request.header("Cookie"));
    for (const QString &pair : cookies.split(QStringLiteral("; ")))
        if (pair == QStringLiteral("SESSDATA=") + m_sessionToken)
            return true;
    return false;
}

SimReply SimReply::json(const QJsonObject &body)
{
    // The service escapes "&" inside texts.
    QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // Done on the finished text, because escaping inside the values would have its backslash
    // escaped again. Outside texts JSON has no "&", so the result still parses to the same values.
    text.replace("&", "\\u0026");
    return SimReply{200, "application/json; charset=utf-8", text, {}};
}

// An empty QJsonValue as data is sent as "data": null; the member itself does not disappear.
SimReply SimReply::envelope(const QJsonValue &data, int code, const QString &message)
{
    return json(QJsonObject{{"code", code}, {"message", message}, {"ttl", 1}, {"data", data}});
}

QJsonObject SimService::_wbiImage() const
{
    return {{"img_url", QStringLiteral("https://i0.hdslb.com/bfs/wbi/%1.png").arg(imgKey)},
            {"sub_url", QStringLiteral("https://i0.hdslb.com/bfs/wbi/%1.png").arg(subKey)}};
}

SimReply SimService::_deviceCookies(const SimRequest &)
{
    // The serial number makes every pair different and shows in the cookie which request it came
    // from: the second one contains "SIM2".
    ++m_deviceSerial;
    return SimReply::envelope(QJsonObject{{"b_3", QStringLiteral("%1-SIM%2-infoc").arg(randomHex(8).toUpper()).arg(m_deviceSerial)},
                                {"b_4", QStringLiteral("%1-%2-sim").arg(randomHex(16)).arg(m_deviceSerial)}},
                    0, QStringLiteral("ok"));
}

SimReply SimService::_account(const SimRequest &request)
{
    // The signing keys are sent along with the -101 too, so that a client can sign requests before
    // anyone has logged in.
    if (!_isLoggedIn(request))
        return SimReply::envelope(QJsonObject{{"isLogin", false}, {"wbi_img", _wbiImage()}}, -101, QStringLiteral("账号未登录"));
    return SimReply::envelope(QJsonObject{
        {"isLogin", true},
        {"email_verified", 0},
        {"face", "https://i0.hdslb.com/bfs/face/member/noface.jpg"},
        {"level_info", QJsonObject{{"current_level", 4}, {"current_min", 4500}, {"current_exp", 5100}}},
        {"mid", accountMid()},
        {"mobile_verified", 1},
        {"money", 12.5},
        {"uname", accountName()},
        {"vipStatus", 0},
        {"vip", QJsonObject{{"type", 0}, {"status", 0}}},
        {"wallet", QJsonObject{{"mid", accountMid()}, {"bcoin_balance", 0}}},
        {"wbi_img", _wbiImage()},
    });
}

SimReply SimService::_qrGenerate(const SimRequest &)
{
    const QString key = randomHex(32);
    // Only keys entered here are known to _qrPoll(); the number counts the polls answered so far
    // from the list of states.
    m_qrPolls.insert(key, 0);
    return SimReply::envelope(QJsonObject{
        {"url", QStringLiteral("https://account.bilibili.com/h5/account-pc/login/scan-web?navhide=1&qrcode_key=%1&from=").arg(key)},
        {"qrcode_key", key},
    });
}

SimReply SimService::_qrPoll(const SimRequest &request)
{
    const QString key = request.queryValue(QStringLiteral("qrcode_key"));
    int code = 86038; // an unknown key reads as expired
    if (m_qrPolls.contains(key) && m_autoConfirm) {
        // The clock starts with the first poll of a key, not when the code was made. Later polls
        // find the stored time and put the same one back.
        const QDateTime first = m_qrFirstPoll.value(key, QDateTime::currentDateTime());
        m_qrFirstPoll.insert(key, first);
        const qint64 elapsed = first.msecsTo(QDateTime::currentDateTime());
        // Polls at 0, 2, 4 and 6 seconds give 86101, 86101, 86090 and 0: not scanned, still not
        // scanned, scanned but not confirmed, logged in.
        code = elapsed < 3000 ? 86101 : elapsed < 6000 ? 86090 : 0;
    } else if (m_qrPolls.contains(key)) {
        // Each poll moves one state on and the last state repeats: with two states, three polls
        // give the first, the second and the second again. The list must hold at least one state.
        const int seen = m_qrPolls[key]++;
        code = m_qrStates.at(std::min<qsizetype>(seen, m_qrStates.size() - 1));
    }
    const QHash<int, QString> messages = {{0, ""}, {86038, "二维码已失效"}, {86090, "二维码已扫码未确认"}, {86101, "未扫码"}};
    // The progress of the login is in the code inside `data`; the envelope's own code stays 0 for
    // every state.
    QJsonObject data{{"url", ""}, {"refresh_token", ""}, {"timestamp", 0}, {"code", code},
                     {"message", messages.value(code, QStringLiteral("未知状态"))}};
    if (code != 0)
        return SimReply::envelope(data);

    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    data["url"] = QStringLiteral("https://passport.biligame.com/x/passport-login/web/crossDomain?DedeUserID=%1").arg(accountMid());
    data["refresh_token"] = randomHex(32);
    data["timestamp"] = nowMs;
    SimReply reply = SimReply::envelope(data);
    const QByteArray expires = "; Path=/; Domain=bilibili.com; Expires="
        + QDateTime::currentDateTimeUtc().addDays(180).toString(Qt::RFC2822Date).toLatin1();
    const QByteArray mid = QByteArray::number(accountMid());
    // A list and not a map, since Set-Cookie has to appear once for each cookie. SESSDATA must
    // carry `m_sessionToken`, the only value _isLoggedIn() accepts.
    reply.headers = {
        {"Set-Cookie", "SESSDATA=" + m_sessionToken.toLatin1() + expires + "; HttpOnly; Secure"},
        {"Set-Cookie", "bili_jct=" + randomHex(32).toLatin1() + expires},
        {"Set-Cookie", "DedeUserID=" + mid + expires},
        {"Set-Cookie", "DedeUserID__ckMd5=" + randomHex(16).toLatin1() + expires},
        {"Set-Cookie", "sid=" + randomHex(8).toLatin1() + expires},
    };
    return reply;
}

void SimService::_send(QHttpServerResponder &responder, const SimReply &reply, bool withBody)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    // After HEAD too this is the size of the full body, which is what a GET would have been told.
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto &[name, value] : reply.headers)
        responder.writeHeader(name, value);
    // A body after HEAD would be read as the start of the next answer on the connection.
    responder.writeBody(withBody ? reply.body : QByteArray());
}

// The usual answer as the fault changes it; faults that concern no answer leave it as it is.
SimReply SimService::_withFault(SimReply reply, SimFault fault)
{
    switch (fault) {
    case SimFault::Voucher:
        return SimReply::envelope(QJsonObject{{"v_voucher", "voucher_" + randomHex(24)}});
    case SimFault::Forbidden:
        return SimReply{403, "text/html", "<html><body><h1>403 Forbidden</h1></body></html>", {}};
    case SimFault::NotFound:
        return SimReply{404, "text/html", "<html><body><h1>404 Not Found</h1></body></html>", {}};
    case SimFault::NotMedia:
        return SimReply{200, "video/mp4", "<!DOCTYPE html><html><head><title>维护中</title></head>"
                                          "<body><p>服务器维护中，请稍后再试。</p></body></html>", {}};
    case SimFault::NullData:
    case SimFault::NullMembers:
    case SimFault::NumbersAsText:
        break;
    // Kinds that handleRequest() deals with itself, such as Delay or Truncated, come through here
    // unchanged.
    default:
        return reply;
    }
    // A body that is not JSON parses to an empty object, so it has no `data` and passes unchanged,
    // as does an envelope without data.
    QJsonObject body = QJsonDocument::fromJson(reply.body).object();
    if (!body.contains(QLatin1String("data")))
        return reply;
    const QJsonValue data = body.value(QLatin1String("data"));
    body.insert(QLatin1String("data"), fault == SimFault::NullData      ? QJsonValue(QJsonValue::Null)
                                       : fault == SimFault::NullMembers ? nullMembers(data)
                                                                        : numbersAsText(data));
    SimReply changed = SimReply::json(body);
    // json() starts a fresh reply with status 200 and no headers, so both are carried over;
    // otherwise a changed login answer would lose its cookies.
    changed.status = reply.status;
    changed.headers = reply.headers;
    return changed;
}

// The head of the answer promises all of it; the connection ends halfway through the body.
void SimService::_sendTruncated(QHttpServerResponder &responder, const SimReply &reply, QTcpSocket *socket)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto &[name, value] : reply.headers)
        responder.writeHeader(name, value);
    // Half is rounded down, so 50 of 101 bytes are sent under a Content-Length of 101 and the
    // client can notice what is missing.
    responder.writeBody(reply.body.left(reply.body.size() / 2));
    socket->disconnectFromHost(); // after what was written has gone out
}

bool SimService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    SimRequest seen;
    seen.path = request.url().path();
    seen.query = QUrlQuery(request.url()).queryItems(QUrl::FullyDecoded);
    seen.headers = request.headers();
    // Without a w_rid, `signatureValid` stays empty, which lets a handler tell an unsigned request
    // from a wrongly signed one.
    if (!seen.queryValue(QStringLiteral("w_rid")).isEmpty())
        seen.signatureValid = _checkSignature(seen);
    // Recorded before any fault acts, so requests that are reset or never answered can be counted
    // too.
    m_requests.append(seen);

    std::optional<Fault> fault;
    auto faults = m_faults.find(seen.path);
    if (faults != m_faults.end() && !faults->isEmpty()) {
        // Copied first, because removing the used-up entry would take the fault away while it is
        // still needed below. One request uses up one turn, whatever the kind.
        fault = faults->first();
        if (--faults->first().remaining <= 0)
            faults->removeFirst();
    }
    if (fault && fault->kind == SimFault::Reset) {
        // abort() drops the connection at once, without an answer, unlike the orderly close in
        // _sendTruncated().
        socket->abort();
        return true;
    }
    if (fault && fault->kind == SimFault::Stall)
        return true; // taken, never answered: the client's own patience decides

    // The order decides what wins. Faults that replace the answer outright come before everything,
    // so the handler does not run and its state does not move on. The comparison with false holds
    // only for a wrong signature: an empty optional is not equal to false, so unsigned requests go
    // on to their route.
    SimReply reply;
    if (fault && fault->kind == SimFault::RiskControl)
        reply = SimReply{412, "text/html; charset=utf-8", riskControlPage(), {}};
    else if (fault && fault->kind == SimFault::ServerError)
        reply = SimReply{500, "text/html", "<html><body>500 Internal Server Error</body></html>", {}};
    else if (fault && fault->kind == SimFault::InvalidJson)
        reply = SimReply{200, "application/json", "{\"code\":0,\"data\":{", {}};
    else if (seen.signatureValid == false)
        reply = SimReply::envelope(QJsonObject{{"v_voucher", "voucher_" + randomHex(24)}});
    else if (m_answers.contains(seen.path))
        reply = SimReply::json(m_answers.value(seen.path));
    else if (auto route = m_routes.find(seen.path); route != m_routes.end())
        reply = (*route)(seen);
    else
        reply = SimReply::json(QJsonObject{{"code", -404}, {"message", "啥都木有"}, {"ttl", 1}});
    // The body stays as it is and only its announced type changes.
    if (fault && fault->kind == SimFault::JsonAsText)
        reply.contentType = "text/plain; charset=utf-8";
    if (fault)
        reply = _withFault(std::move(reply), fault->kind);

    const bool withBody = request.method() != QHttpServerRequest::Method::Head;
    // Shared so that the delayed lambda can keep the responder after this function has returned.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    // A truncated answer to HEAD has no body to cut, so it is sent in the usual way below.
    if (fault && fault->kind == SimFault::Truncated && withBody) {
        _sendTruncated(*responder, reply, socket);
    } else if (fault && fault->kind == SimFault::Delay) {
        // The timer is bound to this service and does not fire once it is gone. The guarded
        // pointer turns null if the socket is deleted during the delay, and then nothing is
        // written.
        QTimer::singleShot(fault->delayMs, this,
                           [this, responder, reply, withBody, guard = QPointer<QTcpSocket>(socket)] {
                               if (guard)
                                   _send(*responder, reply, withBody);
                           });
    } else {
        _send(*responder, reply, withBody);
    }
    return true;
}

// The server calls this for a request that handleRequest() declines by returning false; the answer
// is a bare 404 status. Unknown paths do not come here, as they get the -404 envelope above.
void SimService::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
