#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class BiliClient;

// The QR login: fetches a code as soon as the page opens, polls it every two
// seconds and reports a confirmed login.
class LoginController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString qrUrl READ qrUrl NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool retry READ retry NOTIFY changed)

public:
    explicit LoginController(QObject *parent = nullptr);
    LoginController(BiliClient &client, QObject *parent = nullptr);

    // Fetches the first code once QML has set the page up.
    void classBegin() override {}
    void componentComplete() override { _refresh(); }
    ~LoginController() override;

    QString qrUrl() const { return m_qrUrl; }
    QString status() const { return m_status; }
    bool retry() const { return m_retry; }

    // A tap on the code square: fetches a new code only when the old one is stale.
    Q_INVOKABLE void tapCode()
    {
        if (m_retry)
            _refresh();
    }

signals:
    void changed();
    void loggedIn();

private:
    QCoro::Task<> _refresh();
    QCoro::Task<> _poll();

    QCoro::Task<> _pollEveryTwoSeconds(int generation);
    void _stopPolling() { ++m_generation; }

    BiliClient &m_client;
    QString m_qrUrl;
    QString m_qrKey;
    QString m_status;
    bool m_retry = false;
    int m_generation = 0; // a new value stops the running poll loop
};
