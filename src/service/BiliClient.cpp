/*
 * Turns a service call into one GET and its answer into JSON data or an exception. _get signs the
 * parameters if asked, _send adds the headers and the cookie jar and checks the HTTP status. The
 * jar lives in memory: init loads it from the preferences, so it comes before other requests, and
 * _persistCookies writes it back. The signing key is fetched at the first signed request and then
 * shared by later ones.
 */
#include "BiliClient.h"

#include "BiliErrors.h"
#include "CookieJarStore.h"
#include "ServiceAnswers.h"
#include "ServiceLogging.h"
#include "WbiSigner.h"
#include "base/Clock.h"
#include "settings/Preferences.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <memory>

namespace {

const QString cookiesKey = QStringLiteral("cookies");
const QStringList deviceCookies = {QStringLiteral("buvid3"), QStringLiteral("buvid4")};

ServiceEndpoints &configuredEndpoints()
{
    // Built at first use. i() copies it into its client once, so a change after the first i() no
    // longer reaches that client.
    static ServiceEndpoints endpoints = ServiceEndpoints::product();
    return endpoints;
}

QByteArray queryString(const QueryParams &params)
{
    QList<QByteArray> pieces;
    for (const auto &[key, value] : params)
        pieces.append(WbiSigner::encode(key) + '=' + WbiSigner::encode(value));
    return pieces.join('&');
}

struct ReplyDeleter
{
    // The awaiting coroutine may be resumed from within the reply's own signal, where deleting the
    // sender outright is not allowed.
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

} // namespace

BiliClient::BiliClient(ServiceEndpoints endpoints, QObject *parent)
    : QObject(parent), m_endpoints(std::move(endpoints))
{
}

BiliClient &BiliClient::i()
{
    static BiliClient client(configuredEndpoints());
    return client;
}

void BiliClient::useEndpoints(const ServiceEndpoints &endpoints)
{
    configuredEndpoints() = endpoints;
}

QUrl BiliClient::apiUrl(const QString &path) const
{
    // A path with a leading slash replaces the base's own path: base path "/a" and "/x/y" give
    // "/x/y".
    return m_endpoints.api.resolved(QUrl(path));
}

QUrl BiliClient::passportUrl(const QString &path) const
{
    return m_endpoints.passport.resolved(QUrl(path));
}

void BiliClient::_restoreCookies()
{
    const QVariant stored = Preferences::store().value(cookiesKey);
    if (!stored.isValid())
        return;
    if (auto jar = CookieJarStore::decode(stored.toString())) {
        for (const QString &name : jar->names())
            m_cookies.set(name, jar->value(name));
        return;
    }
    // The parent logs in again; the unreadable value is replaced at the next write.
    qCDebug(lcService) << "stored cookie jar could not be read; starting with an empty jar";
}

QCoro::Task<> BiliClient::init()
{
    _restoreCookies();
    // A jar that already holds buvid3 costs no request at start.
    if (m_cookies.contains(QStringLiteral("buvid3")))
        co_return;
    try {
        const auto device =
            ServiceAnswers::deviceCookies(co_await _get(apiUrl(QStringLiteral("/x/frontend/finger/spi"))));
        m_cookies.set(QStringLiteral("buvid3"), device.buvid3);
        m_cookies.set(QStringLiteral("buvid4"), device.buvid4);
        _persistCookies();
    } catch (const AppError &error) {
        // Start without device cookies; the next start tries again.
        qCDebug(lcService) << "device cookies not obtained:" << error.text();
    }
}

void BiliClient::_persistCookies()
{
    const auto encoded = CookieJarStore::encode(m_cookies);
    if (!encoded) {
        qCWarning(lcService) << "cookie jar could not be protected; not stored";
        return;
    }
    // Reached only with an encoded jar; after a failed encoding the value stored earlier stays as
    // it was.
    Preferences::store().setValue(cookiesKey, *encoded);
    if (!Preferences::flush())
        qCWarning(lcService) << "cookie jar could not be written";
}

QCoro::Task<> BiliClient::logout()
{
    // The device cookies outlive the account, so the next init finds buvid3 and does not fetch
    // them again.
    m_cookies.retainOnly(deviceCookies);
    m_mid = 0;
    m_uname.clear();
    _persistCookies();
    co_return;
}

// With riskControlIsError false, a 412 surfaces as a plain HttpError; the login calls use this,
// while _get passes true.
QCoro::Task<BiliClient::Answer> BiliClient::_send(QUrl address, const QueryParams &params, bool riskControlIsError)
{
    // The pairs are already encoded, so strict mode takes them without correcting them. A query
    // already in the address is replaced.
    if (!params.isEmpty())
        address.setQuery(QString::fromLatin1(queryString(params)), QUrl::StrictMode);
    QNetworkRequest request(address);
    request.setRawHeader("User-Agent", userAgent);
    request.setRawHeader("Referer", m_endpoints.referer);
    // An empty jar sends no Cookie header at all, as a browser without cookies does.
    if (!m_cookies.isEmpty())
        request.setRawHeader("Cookie", _cookieHeader().toUtf8());
    // The jar is ours alone: Qt must neither add nor keep cookies.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(int(m_requestTimeout.count()));

    // Owned here, so the reply is released on the throwing paths too.
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(m_http.get(request));
    co_await reply.get();

    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Without an HTTP answer the attribute is missing and the status reads 0, which also falls
    // outside 200 to 299.
    if (reply->error() != QNetworkReply::NoError || answer.status < 200 || answer.status > 299) {
        // Nothing here aborts a request: a cancelled one ran out of time.
        if (reply->error() == QNetworkReply::OperationCanceledError)
            throw HttpError(timeoutText(), answer.status);
        if (riskControlIsError && answer.status == 412)
            throw BiliRiskControlException();
        throw HttpError(reply->errorString(), answer.status);
    }
    answer.body = ServiceAnswers::body(reply->readAll());
    answer.headers = reply->rawHeaderPairs();
    co_return answer;
}

QCoro::Task<QJsonValue> BiliClient::_get(QUrl address, QueryParams params, bool sign)
{
    if (sign) {
        // Must finish before _wbiSign, which leaves the parameters unsigned while there is no key.
        // No recursion arises: checkLogin calls _send directly, not _get.
        co_await _ensureWbiKey();
        params = _wbiSign(params);
    }
    const Answer answer = co_await _send(std::move(address), params, true);
    co_return ServiceAnswers::data(answer.body);
}

QString BiliClient::_keyFromUrl(const QString &address)
{
    return WbiSigner::keyFromUrl(address);
}

QueryParams BiliClient::_wbiSign(const QueryParams &params) const
{
    if (!m_mixinKey)
        return params;
    // The current time goes into the signature, so parameters are signed anew for each request.
    return WbiSigner::sign(params, *m_mixinKey, Clock::current().nowSeconds());
}

QCoro::Task<> BiliClient::_ensureWbiKey()
{
    if (m_mixinKey)
        co_return;
    try {
        co_await checkLogin();
    } catch (const AppError &) {
        // Without a key the request goes out unsigned; the service decides.
    }
}
