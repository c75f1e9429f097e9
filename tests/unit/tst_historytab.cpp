#include "FakeClock.h"
#include "history/HistoryEntry.h"
#include "ui/HistoryTabController.h"

#include <QTest>

class TestHistoryTab : public QObject
{
    Q_OBJECT

private slots:
    void rowTexts_data()
    {
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<QString>("status");
        QTest::addColumn<double>("progress");

        QTest::newRow("half way today") << qint64(65000) << qint64(130000) << 0 << "看到 1:05 / 2:10 · 今天" << 0.5;
        QTest::newRow("finished yesterday") << qint64(0) << qint64(600000) << 1 << "已看完 · 昨天" << 1.0;
        QTest::newRow("no duration: empty strip") << qint64(5000) << qint64(0) << 3 << "看到 0:05 / 0:00 · 3 天前" << 0.0;
        QTest::newRow("position past the end is clamped")
            << qint64(3725000) << qint64(3600000) << 0 << "看到 1:02:05 / 1:00:00 · 今天" << 1.0;
        QTest::newRow("finished but no duration") << qint64(0) << qint64(0) << 0 << "已看完 · 今天" << 0.0;
    }
    void rowTexts()
    {
        QFETCH(qint64, positionMs);
        QFETCH(qint64, durationMs);
        QFETCH(int, daysAgo);
        QFETCH(QString, status);
        QFETCH(double, progress);

        FakeClock clock;
        clock.set(QDateTime(QDate(2026, 12, 15), QTime(0, 5)));
        const qint64 updatedAt = QDateTime(QDate(2026, 12, 15).addDays(-daysAgo), QTime(23, 59)).toMSecsSinceEpoch();
        const HistoryEntry entry("BV1", "小熊过河", "", "BV1", 7, "第1集", positionMs, durationMs, updatedAt);
        QCOMPARE(HistoryTabController::_status(entry), status);
        QCOMPARE(HistoryTabController::_progress(entry), progress);
    }
};

QTEST_GUILESS_MAIN(TestHistoryTab)
#include "tst_historytab.moc"
