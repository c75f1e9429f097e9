/*
 * Replays short strings of acquire, release and refresh against the static ScreenAwake and
 * compares the platform calls a recording lock saw, in order, and the final holder count. The
 * count outlives a row, so init() brings it back to zero before each one.
 */
#include "platform/ScreenAwakeLock.h"
#include "playback/ScreenAwake.h"

#include <QStringList>
#include <QTest>

namespace {

// Writes down what the guard asks of the platform.
class CountingLock : public ScreenAwakeLock
{
public:
    void switchOn() override { calls.append("on"); }
    void switchOff() override { calls.append("off"); }

    QStringList calls;
};

} // namespace

class TestScreenAwake : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ScreenAwake::useLock(nullptr);
        // A row such as "aar" ends with one holder left, which would shift the next row's count
        // and calls.
        while (ScreenAwake::count() > 0)
            ScreenAwake::release();
        m_lock = CountingLock();
        // Installed only once the count is zero: the "f" row expects no call at all.
        ScreenAwake::useLock(&m_lock);
    }

    // ScreenAwake must not keep a pointer to m_lock, which dies with the test object.
    void cleanup() { ScreenAwake::useLock(nullptr); }

    void followsTheHolderCount_data()
    {
        QTest::addColumn<QString>("operations"); // a = acquire, r = release, f = refresh
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("count");

        QTest::newRow("acquire, acquire, release: on once and stays on") << "aar" << QStringList{"on"} << 1;
        QTest::newRow("acquire, release, release: the second release is ignored")
            << "arr" << QStringList{"on", "off"} << 0;
        // Both releases leave 0, so the acquire reaches 1 and switches on; counting down to -2
        // would end at -1.
        QTest::newRow("release at zero never goes negative") << "rra" << QStringList{"on"} << 1;
        QTest::newRow("refresh at zero sends nothing") << "f" << QStringList{} << 0;
        // The acquire sends the first "on", each refresh one more, with no "off" between and the
        // count still 1.
        QTest::newRow("refresh while held switches on again") << "aff" << QStringList{"on", "on", "on"} << 1;
        QTest::newRow("every holder gone, a new one switches on again")
            << "aarra" << QStringList{"on", "off", "on"} << 1;
    }

    void followsTheHolderCount()
    {
        QFETCH(QString, operations);
        QFETCH(QStringList, calls);
        QFETCH(int, count);

        for (const QChar op : operations) {
            if (op == 'a')
                ScreenAwake::acquire();
            else if (op == 'r')
                ScreenAwake::release();
            else
                ScreenAwake::refresh();
        }

        QCOMPARE(m_lock.calls, calls);
        QCOMPARE(ScreenAwake::count(), count);
    }

private:
    CountingLock m_lock;
};

QTEST_GUILESS_MAIN(TestScreenAwake)
#include "tst_screenawake.moc"
