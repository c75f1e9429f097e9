#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <chrono>

class QNetworkReply;

// The control point's HTTP exchanges with outside devices: an answer must
// begin within 15 s and its body arrive within a further 15 s.
namespace CastHttp {

constexpr std::chrono::seconds answerLimit{15};
constexpr std::chrono::seconds bodyLimit{15};

struct Answer
{
    int status = 0;
    QByteArray body;
};

// Waits for the reply under both limits (measured on Clock::current()); any
// status is an answer. Throws HttpError when no answer came: refused,
// broken off or too slow. The caller owns the reply.
QCoro::Task<Answer> finish(QNetworkReply *reply);

} // namespace CastHttp
