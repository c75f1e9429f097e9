#pragma once

#include "base/LiveText.h"

#include <QCoro/QCoroTask>
#include <chrono>

// The PIN dialog's message while it refuses entries: the seconds left, rounded
// up, counted down on the monotonic clock; empty while entries are taken.
class RetryCountdown : public LiveText
{
    Q_OBJECT

public:
    // `until` is a reading of the monotonic clock.
    explicit RetryCountdown(std::chrono::milliseconds until, QObject *parent = nullptr);
    // A wait begun, lengthened or ended while the dialog shows.
    void setUntil(std::chrono::milliseconds until);

private:
    static QString _message(int seconds);
    QCoro::Task<> _run(int round);

    std::chrono::milliseconds m_until;
    int m_round = 0; // a count of the runs begun; only the newest one sets the text
};
