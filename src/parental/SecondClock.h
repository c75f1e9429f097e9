#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>

// Calls `onSecond` once for every whole second of the monotonic clock, from
// start() until it is destroyed or started again. Setting the wall clock
// neither adds nor skips a second. A wait much longer than a second means the
// machine slept or the application hung: nobody watched meanwhile and no
// break went by, so such a wait brings at most five seconds.
class SecondClock : public QObject
{
public:
    explicit SecondClock(std::function<void()> onSecond, QObject *parent = nullptr);

    void start();

private:
    QCoro::Task<> _run(quint64 generation);

    std::function<void()> m_onSecond;
    quint64 m_generation = 0; // a new value stops the running loop
};
