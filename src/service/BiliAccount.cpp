/*
 * Signs an account in by QR code and finds out who is signed in. On code 0, qrPoll stores the
 * cookies of its answer in the jar and in the preferences; checkLogin, sent with that jar, then
 * fills the account id and name.
 */
#include "BiliClient.h"

#include "ServiceAnswers.h"

QCoro::Task<bool> BiliClient::checkLogin()
{
    const Answer answer = co_await _send(apiUrl(QStringLiteral("/x/web-interface/nav")), {}, false);
    const QJsonValue data = answer.body.value(QLatin1String("data"));
    // Taken before the account test, so an answer without an account can still supply the signing
    // key.
    if (auto key = ServiceAnswers::signingKey(data))
        m_mixinKey = std::move(key);
    const auto account = ServiceAnswers::account(data);
    if (!account)
        co_return false;
    m_mid = account->mid;
    m_uname = account->uname;
    co_return true;
}

QCoro::Task<QrLogin> BiliClient::qrGenerate()
{
    co_return ServiceAnswers::qrLogin(
        co_await _get(passportUrl(QStringLiteral("/x/passport-login/web/qrcode/generate"))));
}

QCoro::Task<int> BiliClient::qrPoll(QString key)
{
    // Built before the co_await: g++ 12 cannot keep a braced list in the coroutine frame.
    const QueryParams params{{QStringLiteral("qrcode_key"), key}};
    const Answer answer = co_await _send(passportUrl(QStringLiteral("/x/passport-login/web/qrcode/poll")), params, false);
    const int code = ServiceAnswers::qrPollCode(answer.body);
    if (code == 0) {
        _absorbSetCookies(answer.headers);
        _persistCookies();
    }
    co_return code;
}
