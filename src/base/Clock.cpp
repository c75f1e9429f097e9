#include "Clock.h"

#include <QCoroTimer>
#include <QTimer>

namespace {
Clock realClock;
Clock *installed = nullptr;
}

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

std::chrono::milliseconds Clock::monotonic() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

QCoro::Task<> Clock::sleep(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setSingleShot(true);
    // A coarse timer may end a wait up to 5% early, and the pauses the
    // service asks for between requests are minimums.
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(duration);
    co_await timer;
}

Clock &Clock::current()
{
    return installed ? *installed : realClock;
}

void Clock::install(Clock *clock)
{
    installed = clock;
}
