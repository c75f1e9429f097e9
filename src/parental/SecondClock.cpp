/*
 * A coroutine loop sleeps to the next second boundary, then calls the callback for the whole
 * seconds that have passed.
 */
#include "SecondClock.h"

#include "base/Clock.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace {
constexpr qint64 mostSecondsPerWake = 5;
} // namespace

SecondClock::SecondClock(std::function<void()> onSecond, QObject *parent)
    : QObject(parent), m_onSecond(std::move(onSecond))
{
}

void SecondClock::start()
{
    _run(++m_generation);
}

QCoro::Task<> SecondClock::_run(quint64 generation)
{
    QPointer<SecondClock> self(this);
    std::chrono::milliseconds counted = Clock::current().monotonic();
    while (true) {
        const std::chrono::milliseconds begun = Clock::current().monotonic() - counted;
        // Sleeps only the rest of the current second, so late wake-ups do not add up: 0.3 s in, it
        // waits 0.7 s.
        co_await Clock::current().sleep(1s - begun % 1s);
        if (!self || m_generation != generation)
            co_return;
        const std::chrono::milliseconds now = Clock::current().monotonic();
        if (now < counted) { // another clock was installed
            counted = now;
            continue;
        }
        const qint64 seconds = (now - counted) / 1s;
        // Seconds beyond the cap are consumed too: after 60.2 s, five calls are made and 0.2 s
        // carries over.
        counted += seconds * 1s;
        for (qint64 second = 0; second < std::min(seconds, mostSecondsPerWake); ++second)
            m_onSecond();
    }
}
