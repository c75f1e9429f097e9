#pragma once

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QHostAddress>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QUrl>
#include <functional>
#include <optional>

class QHttpServerResponder;

// One request as the simulated service saw it.
struct SimRequest
{
    QString path;
    QList<std::pair<QString, QString>> query; // decoded, in the order sent
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::optional<bool> signatureValid; // set when the request carried w_rid

    QByteArray header(const QByteArray &name) const; // case-insensitive
    QString queryValue(const QString &key) const;
    QStringList queryKeys() const;
};

// One answer of the simulated service.
struct SimReply
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;

    // A JSON answer; "&" inside texts is escaped as the service does.
    static SimReply json(const QJsonObject &body);
    // The service's envelope around `data`.
    static SimReply envelope(const QJsonValue &data, int code = 0, const QString &message = QStringLiteral("0"));
};

enum class SimFault {
    RiskControl,  // HTTP 412 with an HTML page
    ServerError,  // HTTP 500
    InvalidJson,  // HTTP 200 with a broken JSON body
    JsonAsText,   // the normal answer, labelled text/plain
    Delay,        // the normal answer, late
    Reset,        // the connection is dropped without an answer
    // Answers of the right envelope but of another shape, as the service
    // sends them at times.
    NullData,     // the normal answer with "data": null
    NullMembers,  // the normal answer with every object and list directly inside "data" null
    NumbersAsText, // the normal answer with every number inside "data" written as a text
    Voucher,      // code 0 and a "data" holding only a v_voucher, as for a request it distrusts
    Stall,        // the request is taken and never answered; the connection stays open
    // What the video CDN does to a stream.
    Forbidden,    // HTTP 403, as for a request without the service's Referer and a User-Agent
    NotFound,     // HTTP 404
    Truncated,    // the full length promised, half of it sent, then the connection dropped
    NotMedia,     // HTTP 200 and a media type, but an HTML page inside
};

// The video service as Quillo meets it, on 127.0.0.1 at a free port: one
// server answers both the API host's and the passport host's paths. HEAD is
// answered like GET, without the body.
class SimService : public QAbstractHttpServer
{
    Q_OBJECT

public:
    explicit SimService(QObject *parent = nullptr);
    // On `address` instead: a TV in another network namespace cannot reach this machine's loopback.
    explicit SimService(const QHostAddress &address, QObject *parent = nullptr);

    using Route = std::function<SimReply(const SimRequest &)>;

    QUrl baseUrl() const { return m_baseUrl; }
    // Answers every request to `path` (any query) with `route`.
    void route(const QString &path, Route route) { m_routes.insert(path, std::move(route)); }

    const QList<SimRequest> &requests() const { return m_requests; }
    QList<SimRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // The next `times` requests to `path` meet the fault.
    void injectFault(const QString &path, SimFault fault, int times = 1, int delayMs = 0);
    // Drops every fault still waiting.
    void clearFaults() { m_faults.clear(); }
    // Every later request to `path` gets this JSON body instead of the usual answer.
    void setAnswer(const QString &path, const QJsonObject &body);

    // What successive QR polls answer (the last one repeats); the default
    // never confirms.
    void setQrStates(const QList<int> &codes) { m_qrStates = codes; }
    // Confirms each code by itself, as a parent at the phone would: not
    // scanned for 3 s after its first poll, then scanned, then confirmed at 6 s.
    void setAutoConfirm(bool on) { m_autoConfirm = on; }
    // The session cookie value that the account check accepts.
    QString sessionToken() const { return m_sessionToken; }
    qint64 accountMid() const { return 3493118; }
    QString accountName() const { return QStringLiteral("小鹿妈妈"); }
    // The key the service mixes from its img and sub keys.
    QString mixinKey() const;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Fault
    {
        SimFault kind;
        int remaining;
        int delayMs;
    };
    bool _checkSignature(const SimRequest &request) const;
    bool _isLoggedIn(const SimRequest &request) const;
    QJsonObject _wbiImage() const;
    void _send(QHttpServerResponder &responder, const SimReply &reply, bool withBody);
    static SimReply _withFault(SimReply reply, SimFault fault);
    void _sendTruncated(QHttpServerResponder &responder, const SimReply &reply, QTcpSocket *socket);

    SimReply _deviceCookies(const SimRequest &request);
    SimReply _account(const SimRequest &request);
    SimReply _qrGenerate(const SimRequest &request);
    SimReply _qrPoll(const SimRequest &request);

    QUrl m_baseUrl;
    QHash<QString, Route> m_routes;
    QHash<QString, QJsonObject> m_answers;
    QHash<QString, QList<Fault>> m_faults;
    QList<SimRequest> m_requests;
    QList<int> m_qrStates{86101};
    QHash<QString, int> m_qrPolls; // polls seen per key
    QHash<QString, QDateTime> m_qrFirstPoll;
    bool m_autoConfirm = false;
    QString m_sessionToken;
    int m_deviceSerial = 0;
};
