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

QCoro::Task<> Clock::sleep(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setSingleShot(true);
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
