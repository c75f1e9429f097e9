/*
 * Runs the QR code login. _refresh fetches a code and starts a loop that polls its state every two
 * seconds; _poll turns each answer into a status text, an offer to retry or the loggedIn signal.
 * The coroutines check a QPointer after waiting, as the page may close meanwhile.
 */
#include "LoginController.h"

#include "base/AppError.h"
#include "base/Clock.h"
#include "service/BiliClient.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace {
const QString fetchingText = QStringLiteral("正在获取二维码…");
}

LoginController::LoginController(QObject *parent) : LoginController(BiliClient::i(), parent)
{
}

LoginController::LoginController(BiliClient &client, QObject *parent)
    : QObject(parent), m_client(client), m_status(fetchingText)
{
}

LoginController::~LoginController()
{
    _stopPolling();
}

QCoro::Task<> LoginController::_refresh()
{
    QPointer<LoginController> self(this);
    _stopPolling();
    // The old code and retry offer go before the request, so the page does not show them while a
    // new code is on its way.
    m_qrUrl.clear();
    m_retry = false;
    m_status = fetchingText;
    emit changed();
    try {
        const QrLogin login = co_await m_client.qrGenerate();
        if (!self)
            co_return;
        m_qrUrl = login.url;
        m_qrKey = login.key;
        m_status = QStringLiteral("请用哔哩哔哩 App 扫码登录");
        emit changed();
        _pollEveryTwoSeconds(m_generation);
    } catch (const AppError &) {
        if (!self)
            co_return;
        m_status = QStringLiteral("获取二维码失败，点击重试");
        m_retry = true;
        emit changed();
    }
}

QCoro::Task<> LoginController::_pollEveryTwoSeconds(int generation)
{
    QPointer<LoginController> self(this);
    while (true) {
        co_await Clock::current().sleep(2s);
        // The loop keeps the number it was started with and ends at its next wake-up, up to two
        // seconds later, once m_generation differs.
        if (!self || m_generation != generation)
            co_return;
        _poll(); // not awaited: a slow answer may overlap the next tick
    }
}

QCoro::Task<> LoginController::_poll()
{
    if (m_qrKey.isEmpty())
        co_return;
    QPointer<LoginController> self(this);
    try {
        const int code = co_await m_client.qrPoll(m_qrKey);
        if (!self)
            co_return;
        switch (code) {
        case 0:
            _stopPolling();
            // Awaited before loggedIn is emitted, so listeners run only after the login check has
            // finished.
            co_await m_client.checkLogin();
            if (self)
                emit loggedIn();
            break;
        case 86038:
            _stopPolling();
            m_retry = true;
            m_status = QStringLiteral("二维码已过期，点击刷新");
            emit changed();
            break;
        case 86090:
            m_status = QStringLiteral("已扫码，请在手机上确认");
            emit changed();
            break;
        // Other codes leave the status as it is, and polling goes on.
        default:
            break;
        }
    } catch (const AppError &) {
        // Silent: the next tick polls again.
    }
}
