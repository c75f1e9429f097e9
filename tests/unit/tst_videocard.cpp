/*
 * Checks the text VideoListModel::_duration makes from a count of seconds, with an hours field
 * appearing from 3600 on.
 */
#include "ui/VideoListModel.h"

#include <QTest>

class TestVideoCard : public QObject
{
    Q_OBJECT

private slots:
    void durationBadge_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0:00";
        QTest::newRow("7") << qint64(7) << "0:07";
        QTest::newRow("65") << qint64(65) << "1:05";
        QTest::newRow("3599") << qint64(3599) << "59:59";
        QTest::newRow("3600") << qint64(3600) << "1:00:00";
        QTest::newRow("3725") << qint64(3725) << "1:02:05";
        QTest::newRow("36000") << qint64(36000) << "10:00:00";
        // 360061 s is 100 hours and 61 s; hours keep growing instead of turning into days.
        QTest::newRow("hours unbounded") << qint64(360000 + 61) << "100:01:01";
    }
    void durationBadge()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(VideoListModel::_duration(seconds), text);
    }
};

QTEST_GUILESS_MAIN(TestVideoCard)
#include "tst_videocard.moc"
