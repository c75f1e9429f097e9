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

    // The wall clock: what the user sees, and may set or move to another time zone.
    virtual QDateTime now() const;
    // Time since an arbitrary start that only moves forwards, whatever the wall
    // clock does: for measuring how long something took.
    virtual std::chrono::milliseconds monotonic() const;
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration);

    qint64 nowSeconds() const { return now().toSecsSinceEpoch(); }

    static Clock &current();
    // Replaces the process-wide clock; nullptr restores the real one.
    static void install(Clock *clock);
};
