#pragma once

#include "base/Clock.h"

#include <QList>
#include <coroutine>

// A clock for tests. It stands still until told otherwise. By default every
// sleep passes at once (recording its length); in manual mode a sleep ends
// only when advance() moves the time past it.
class FakeClock : public Clock
{
public:
    enum class Mode { Instant, Manual };

    explicit FakeClock(Mode mode = Mode::Instant);
    ~FakeClock() override;

    QDateTime now() const override { return m_now; }
    std::chrono::milliseconds monotonic() const override { return m_monotonic; }
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;

    // Sets the wall clock only, like a user changing the time: no time passes.
    void set(const QDateTime &now) { m_now = now; }
    // Moves the time on, wall clock and monotonic reading alike; the sleeps
    // that are due resume once the event loop turns.
    void advance(std::chrono::milliseconds by);

    QList<std::chrono::milliseconds> sleeps;

private:
    struct Sleeper
    {
        std::chrono::milliseconds deadline;
        std::coroutine_handle<> handle;
    };
    struct Until;

    Mode m_mode;
    QDateTime m_now;
    std::chrono::milliseconds m_monotonic{0};
    QList<Sleeper> m_sleepers;
};
