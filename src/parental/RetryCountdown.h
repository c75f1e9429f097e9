#pragma once

#include "base/LiveText.h"

#include <QCoro/QCoroTask>
#include <chrono>

// The PIN dialog's message while it refuses entries: the seconds left, rounded
// up, counted down on the monotonic clock; empty once entries are taken again.
class RetryCountdown : public LiveText
{
    Q_OBJECT

public:
    // `until` is a reading of the monotonic clock.
    explicit RetryCountdown(std::chrono::milliseconds until, QObject *parent = nullptr);

private:
    static QString message(int seconds);
    QCoro::Task<> run();

    std::chrono::milliseconds m_until;
};
