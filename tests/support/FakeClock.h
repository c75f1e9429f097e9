#pragma once

#include "base/Clock.h"

#include <QList>
#include <QTimer>

// A clock that stands still until told otherwise and lets every sleep pass at
// once, recording how long it was.
class FakeClock : public Clock
{
public:
    FakeClock() { Clock::install(this); }
    ~FakeClock() override { Clock::install(nullptr); }

    QDateTime now() const override { return m_now; }
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override
    {
        sleeps.append(duration);
        m_now = m_now.addMSecs(duration.count());
        co_await Clock().sleep(std::chrono::milliseconds(0)); // still yields to the event loop
    }

    void set(const QDateTime &now) { m_now = now; }
    void advance(std::chrono::milliseconds by) { m_now = m_now.addMSecs(by.count()); }

    QList<std::chrono::milliseconds> sleeps;

private:
    QDateTime m_now = QDateTime(QDate(2026, 12, 15), QTime(9, 30), Qt::UTC);
};
