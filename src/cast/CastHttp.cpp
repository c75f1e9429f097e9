/*
 * Waits for one HTTP reply under two timers, one until its headers arrive and one from then on.
 * The timers run beside the waiting finish and share a Watch with it, so that finish can tell a
 * reply broken off for slowness from another failure.
 */
#include "CastHttp.h"

#include "base/AppError.h"
#include "base/Clock.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QPointer>
#include <memory>

namespace CastHttp {

namespace {

struct Watch
{
    bool begun = false;
    bool timedOut = false;
};

// Breaks the exchange off when it is still running after `limit`, unless the
// answer began meanwhile and `onlyBeforeBegin` is set.
QCoro::Task<> breakOffAfter(std::chrono::milliseconds limit, QPointer<QNetworkReply> reply,
                            std::shared_ptr<Watch> watch, bool onlyBeforeBegin)
{
    co_await Clock::current().sleep(limit);
    if (!reply || reply->isFinished() || (onlyBeforeBegin && watch->begun))
        co_return;
    watch->timedOut = true;
    reply->abort();
}

} // namespace

QCoro::Task<Answer> finish(QNetworkReply *reply)
{
    auto watch = std::make_shared<Watch>();
    if (!reply->isFinished()) {
        // The signal can come more than once for one reply; the exchange lets just the first start
        // the body timer.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, watch] {
            if (std::exchange(watch->begun, true))
                return;
            breakOffAfter(bodyLimit, reply, watch, false);
        });
        breakOffAfter(answerLimit, reply, watch, true);
        co_await reply;
    }
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The timeout counts even when a status is present, since a body cut short must not pass for
    // an answer.
    if (answer.status == 0 || watch->timedOut) {
        const QString why = watch->timedOut ? QStringLiteral("%1: no answer in time").arg(reply->url().toString())
                                            : reply->errorString();
        throw HttpError(why, 0);
    }
    answer.body = reply->readAll();
    co_return answer;
}

} // namespace CastHttp
