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
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;

    void set(const QDateTime &now) { m_now = now; }
    // Moves the time on; the sleeps that are due resume once the event loop turns.
    void advance(std::chrono::milliseconds by);

    QList<std::chrono::milliseconds> sleeps;

private:
    struct Sleeper
    {
        QDateTime deadline;
        std::coroutine_handle<> handle;
    };
    struct Until;

    Mode m_mode;
    QDateTime m_now;
    QList<Sleeper> m_sleepers;
};
