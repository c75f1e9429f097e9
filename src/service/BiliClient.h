#pragma once

#include "CookieJar.h"
#include "FavFolder.h"
#include "PlaySource.h"
#include "QrLogin.h"
#include "QueryParams.h"
#include "ServiceEndpoints.h"
#include "VideoItem.h"
#include "ViewInfo.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QObject>
#include <chrono>
#include <optional>

class QNetworkReply;
struct ServiceFixture;

// The one connection to the video service: the cookie jar, the request
// envelope, request signing and the endpoints.
class BiliClient : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *userAgent =
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/125.0.0.0 Safari/537.36";

    explicit BiliClient(ServiceEndpoints endpoints = ServiceEndpoints::product(), QObject *parent = nullptr);

    static BiliClient &i();
    // Points i() elsewhere; only before its first use (demo and tests).
    static void useEndpoints(const ServiceEndpoints &endpoints);

    // A request that hears nothing for this long fails, so that a service
    // which takes a request and never answers cannot hold a screen for ever.
    static constexpr std::chrono::milliseconds defaultRequestTimeout{30000};
    // The text of that failure.
    static QString timeoutText() { return QStringLiteral("网络请求超时"); }
    // Tests shorten the wait.
    void setRequestTimeout(std::chrono::milliseconds timeout) { m_requestTimeout = timeout; }

    const ServiceEndpoints &endpoints() const { return m_endpoints; }
    QByteArray referer() const { return m_endpoints.referer; }
    qint64 mid() const { return m_mid; }
    QString uname() const { return m_uname; }
    const CookieJar &cookies() const { return m_cookies; }

    // Restores the jar and fetches the device cookies once.
    QCoro::Task<> init();
    QCoro::Task<> logout();

    QCoro::Task<bool> checkLogin();
    QCoro::Task<QrLogin> qrGenerate();
    QCoro::Task<int> qrPoll(QString key);

    // The account's folders whose titles begin with a keyword, in the service's order.
    QCoro::Task<QList<FavFolder>> kidFavFolders();
    // Any folder by id, keywords aside.
    QCoro::Task<FavFolder> favFolderInfo(qint64 id);
    // The playable videos of a folder among its first 200 entries, read in
    // pages of 40, 300 ms apart. When the service refuses that page size as a
    // bad parameter, pages of 20 (the most it documents) follow, for as long
    // as this client lives.
    QCoro::Task<QList<VideoItem>> favVideos(qint64 id);
    static constexpr int favPageSize = 40;
    static constexpr int documentedFavPageSize = 20;

    // The video's title, cover and episodes: the parts of a multi-part video,
    // or the whole season it belongs to.
    QCoro::Task<ViewInfo> viewInfo(QString bvid);
    QCoro::Task<PlaySource> playUrl(QString bvid, qint64 cid);
    // One MP4 file that a TV can fetch on its own.
    QCoro::Task<QString> castUrl(QString bvid, qint64 cid, int qn);

    QUrl apiUrl(const QString &path) const;
    QUrl passportUrl(const QString &path) const;

private:
    friend class TestBiliClient;
    friend class TestWbiSigner;
    // Tests start from a signed-in session without a QR login.
    friend void signIn(BiliClient &client, ServiceFixture &fixture);

    // The envelope: yields the answer's "data" or throws.
    QCoro::Task<QJsonValue> _get(QUrl address, QueryParams params = {}, bool sign = false);

    QString _cookieHeader() const { return m_cookies.header(); }
    void _persistCookies();
    void _absorbSetCookies(const CookieJar::Headers &headers) { m_cookies.absorbSetCookies(headers); }

    static QString _keyFromUrl(const QString &address);
    QueryParams _wbiSign(const QueryParams &params) const;
    QCoro::Task<> _ensureWbiKey();
    const std::optional<QString> &_mixinKey() const { return m_mixinKey; }

    struct Answer
    {
        int status = 0;
        QJsonObject body;
        CookieJar::Headers headers;
    };
    // Sends a GET with the base headers and the jar; throws HttpError or ParseError.
    QCoro::Task<Answer> _send(QUrl address, const QueryParams &params, bool riskControlIsError);
    QCoro::Task<QJsonValue> _favPage(qint64 id, int page, int pageSize);
    void _restoreCookies();

    ServiceEndpoints m_endpoints;
    QNetworkAccessManager m_http;
    CookieJar m_cookies;
    std::optional<QString> m_mixinKey;
    qint64 m_mid = 0;
    QString m_uname;
    std::chrono::milliseconds m_requestTimeout = defaultRequestTimeout;
    int m_favPageSize = favPageSize;
};
