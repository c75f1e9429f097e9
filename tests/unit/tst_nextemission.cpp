#include "base/NextEmission.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace {

class Bell : public QObject
{
    Q_OBJECT

signals:
    void rung();
};

// Waits for one ring, counts it, and ends: its frame, with the wait in it, is freed.
QCoro::Task<> waitOnce(Bell *bell, int &heard)
{
    co_await nextEmission(bell, &Bell::rung);
    ++heard;
}

} // namespace

class TestNextEmission : public QObject
{
    Q_OBJECT

private slots:
    // Two rings queued before the first is delivered: the second finds the
    // waiter gone. It must neither resume it again nor touch its freed frame.
    void ringsQueuedTogetherResumeOnce()
    {
        Bell bell;
        int first = 0;
        int second = 0;
        waitOnce(&bell, first);
        waitOnce(&bell, second);
        emit bell.rung();
        emit bell.rung();
        QCOMPARE(first, 0); // resumed on a later turn, not inside the emission
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(first, 1);
        QCOMPARE(second, 1);
    }

    void aRingBeforeTheWaitIsNotHeard()
    {
        Bell bell;
        emit bell.rung();
        int heard = 0;
        waitOnce(&bell, heard);
        QCoreApplication::processEvents();
        QCOMPARE(heard, 0);
        emit bell.rung();
        QTRY_COMPARE(heard, 1);
    }
};

QTEST_GUILESS_MAIN(TestNextEmission)
#include "tst_nextemission.moc"
