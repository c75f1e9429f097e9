#pragma once

#include "base/Clock.h"

#include <QList>
#include <QPointer>
#include <QTimer>

// The real time, for tests against real peers, with one difference: when it
// goes, every sleep still pending ends at once, so that no coroutine is left
// suspended (and reported as a leak) when the process ends. Installs itself.
class RealTimeClock : public Clock
{
public:
    RealTimeClock();
    ~RealTimeClock() override;
    RealTimeClock(const RealTimeClock &) = delete;
    RealTimeClock &operator=(const RealTimeClock &) = delete;

    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;

private:
    QList<QPointer<QTimer>> m_timers;
};
