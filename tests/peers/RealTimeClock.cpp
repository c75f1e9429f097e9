#include "RealTimeClock.h"

#include <QCoreApplication>
#include <QCoroTimer>

RealTimeClock::RealTimeClock()
{
    Clock::install(this);
}

RealTimeClock::~RealTimeClock()
{
    // What a woken sleeper does may start another sleep: a few rounds end those too.
    for (int round = 0; round < 100; ++round) {
        m_timers.removeAll(nullptr);
        if (m_timers.isEmpty())
            break;
        for (const QPointer<QTimer> &timer : std::as_const(m_timers))
            if (timer)
                timer->start(0);
        QCoreApplication::processEvents();
    }
    Clock::install(nullptr);
}

QCoro::Task<> RealTimeClock::sleep(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setSingleShot(true);
    m_timers.removeAll(nullptr); // the sleeps that ended
    m_timers.append(&timer);
    timer.start(duration);
    co_await timer;
}
