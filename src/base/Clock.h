#pragma once

#include <QDateTime>
#include <QCoro/QCoroTask>
#include <chrono>

// Every wait and every reading of the time goes through the current clock, so
// that tests can replace it and run a twenty-second wait in a moment.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const;
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration);

    qint64 nowSeconds() const { return now().toSecsSinceEpoch(); }

    static Clock &current();
    // Replaces the process-wide clock; nullptr restores the real one.
    static void install(Clock *clock);
};
