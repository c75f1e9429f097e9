/*
 * Turns a deadline on the monotonic clock into a text that counts down by whole seconds. Each new
 * deadline starts another coroutine run, and an older run ends when it wakes.
 */
#include "RetryCountdown.h"

#include "base/Clock.h"

#include <QPointer>

using namespace std::chrono_literals;

RetryCountdown::RetryCountdown(std::chrono::milliseconds until, QObject *parent) : LiveText(parent), m_until(until)
{
    _run(m_round);
}

void RetryCountdown::setUntil(std::chrono::milliseconds until)
{
    m_until = until;
    _run(++m_round);
}

QString RetryCountdown::_message(int seconds)
{
    return QStringLiteral("密码错误次数过多，请 %1 秒后再试").arg(seconds);
}

QCoro::Task<> RetryCountdown::_run(int round)
{
    QPointer<RetryCountdown> self(this);
    while (true) {
        const std::chrono::milliseconds left = m_until - Clock::current().monotonic();
        if (left <= 0ms) {
            setText(QString());
            co_return;
        }
        // With 1500 ms left this gives 2, and the sleep lasts 500 ms.
        const qint64 seconds = (left + 999ms) / 1s;
        setText(_message(int(seconds)));
        // Until the figure shown drops by one.
        co_await Clock::current().sleep(left - (seconds - 1) * 1s);
        // The object may be gone after the sleep, so self is tested before any member.
        if (!self || m_round != round)
            co_return;
    }
}
