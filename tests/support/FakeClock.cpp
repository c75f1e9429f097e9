/*
 * Stands in as the installed Clock from construction to destruction. In manual mode sleep() parks
 * the coroutine with a deadline on the monotonic reading, and advance() moves the time and resumes
 * those whose deadline is reached; in instant mode sleep() moves the time itself.
 */
#include "FakeClock.h"

#include <QTimer>

// Suspends until the fake time reaches the deadline.
struct FakeClock::Until
{
    FakeClock &clock;
    std::chrono::milliseconds deadline;

    bool await_ready() const noexcept { return clock.m_monotonic >= deadline; }
    void await_suspend(std::coroutine_handle<> handle) { clock.m_sleepers.append({deadline, handle}); }
    void await_resume() const noexcept {}
};

FakeClock::FakeClock(Mode mode) : m_mode(mode), m_now(QDateTime(QDate(2026, 12, 15), QTime(9, 30), Qt::UTC))
{
    Clock::install(this);
}

FakeClock::~FakeClock()
{
    Clock::install(nullptr);
    // Let every sleeper finish, so no coroutine is left hanging (and leaking).
    const QList<Sleeper> sleepers = std::exchange(m_sleepers, {});
    for (const Sleeper &sleeper : sleepers)
        sleeper.handle.resume();
}

QCoro::Task<> FakeClock::sleep(std::chrono::milliseconds duration)
{
    sleeps.append(duration);
    if (m_mode == Mode::Instant || duration.count() == 0) {
        if (m_mode == Mode::Instant) {
            m_now = m_now.addMSecs(duration.count());
            m_monotonic += duration;
        }
        co_await Clock().sleep(std::chrono::milliseconds(0)); // still yields to the event loop
        co_return;
    }
    // A sleep of 2000 ms begun at 5000 gets the deadline 7000: advancing to 6000 leaves it parked,
    // to 7000 resumes it.
    co_await Until{*this, m_monotonic + duration};
}

void FakeClock::advance(std::chrono::milliseconds by)
{
    m_now = m_now.addMSecs(by.count());
    m_monotonic += by;
    QList<Sleeper> due;
    // Due sleepers leave the list before they resume, so one that sleeps again is parked anew.
    m_sleepers.removeIf([&](const Sleeper &s) {
        if (s.deadline > m_monotonic)
            return false;
        due.append(s);
        return true;
    });
    for (const Sleeper &sleeper : due)
        QTimer::singleShot(0, [handle = sleeper.handle] { handle.resume(); });
}
