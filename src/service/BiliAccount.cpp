#include "BiliClient.h"

#include "WbiSigner.h"
#include "base/AppError.h"

#include <QJsonObject>

QCoro::Task<bool> BiliClient::checkLogin()
{
    const Answer answer = co_await send(apiUrl(QStringLiteral("/x/web-interface/nav")), {}, false);
    const QJsonValue data = answer.body.value(QLatin1String("data"));
    const QJsonValue wbi = data[QLatin1String("wbi_img")];
    if (!wbi.isUndefined() && !wbi.isNull()) {
        const auto key = WbiSigner::mixinKey(_keyFromUrl(wbi[QLatin1String("img_url")].toString()),
                                             _keyFromUrl(wbi[QLatin1String("sub_url")].toString()));
        if (!key)
            throw ParseError(QStringLiteral("signing key too short"));
        m_mixinKey = key;
    }
    if (data[QLatin1String("isLogin")] != QJsonValue(true))
        co_return false;
    const QJsonValue mid = data[QLatin1String("mid")];
    const QJsonValue uname = data[QLatin1String("uname")];
    if (!mid.isDouble() || !uname.isString())
        throw ParseError(QStringLiteral("account answer without mid or uname"));
    m_mid = qint64(mid.toDouble());
    m_uname = uname.toString();
    co_return true;
}

QCoro::Task<QrLogin> BiliClient::qrGenerate()
{
    const QJsonValue data = co_await _get(passportUrl(QStringLiteral("/x/passport-login/web/qrcode/generate")));
    const QJsonValue key = data[QLatin1String("qrcode_key")];
    const QJsonValue url = data[QLatin1String("url")];
    if (!key.isString() || !url.isString())
        throw ParseError(QStringLiteral("QR answer without qrcode_key or url"));
    co_return QrLogin{key.toString(), url.toString()};
}

QCoro::Task<int> BiliClient::qrPoll(QString key)
{
    // Built before the co_await: g++ 12 cannot keep a braced list in the coroutine frame.
    const QueryParams params{{QStringLiteral("qrcode_key"), key}};
    const Answer answer = co_await send(passportUrl(QStringLiteral("/x/passport-login/web/qrcode/poll")), params, false);
    const QJsonValue code = answer.body.value(QLatin1String("data"))[QLatin1String("code")];
    if (!code.isDouble())
        throw ParseError(QStringLiteral("QR poll answer without a code"));
    if (code.toInt() == 0) {
        _absorbSetCookies(answer.headers);
        _persistCookies();
    }
    co_return code.toInt();
}
