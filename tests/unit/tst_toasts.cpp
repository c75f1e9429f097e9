#include "FakeClock.h"
#include "ui/Toasts.h"

#include <QTest>

using namespace std::chrono_literals;

class TestToasts : public QObject
{
    Q_OBJECT

    static ToastNotice *notice(int index) { return qobject_cast<ToastNotice *>(Toasts::i().notices().value(index)); }

private slots:
    void timelineOfTwoOverlappingNotices()
    {
        FakeClock clock(FakeClock::Mode::Manual);
        showToast("刷新失败：网络错误");
        QCOMPARE(Toasts::i().notices().size(), 1);
        QVERIFY(!notice(0)->isVisible()); // inserted invisible
        QTRY_VERIFY(notice(0)->isVisible()); // fades in after its first frame

        clock.advance(1000ms);
        showToast(QString()); // an empty message is still a notice
        QTRY_VERIFY(notice(1)->isVisible());
        QCOMPARE(notice(1)->message(), QString());

        clock.advance(1999ms); // 2999 ms
        QTest::qWait(20);
        QVERIFY(notice(0)->isVisible());
        clock.advance(1ms); // 3000 ms
        QTRY_VERIFY(!notice(0)->isVisible());
        QVERIFY(notice(1)->isVisible());
        clock.advance(399ms);
        QTest::qWait(20);
        QCOMPARE(Toasts::i().notices().size(), 2);
        clock.advance(1ms); // 3400 ms: the first is gone, the second keeps its own schedule
        QTRY_COMPARE(Toasts::i().notices().size(), 1);
        QCOMPARE(notice(0)->message(), QString());
        clock.advance(600ms); // 4000 ms
        QTRY_VERIFY(!notice(0)->isVisible());
        clock.advance(400ms);
        QTRY_COMPARE(Toasts::i().notices().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestToasts)
#include "tst_toasts.moc"
