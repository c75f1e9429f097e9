/*
 * Checks the conversion between a number of seconds and clock text, with one table of rows for
 * writing and one for reading. Writing pads the fields to two digits and lets the hours grow;
 * reading takes looser forms and gives an empty optional for text it refuses. Qt Test pairs a slot
 * with the _data slot of the same name and runs it once per row.
 */
#include "cast/CastTime.h"

#include <QTest>

class TestCastTime : public QObject
{
    Q_OBJECT

private slots:
    void writesTimeTexts_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << "00:00:00";
        QTest::newRow("seconds") << 5 << "00:00:05";
        QTest::newRow("one minute") << 60 << "00:01:00";
        QTest::newRow("just under an hour") << 3599 << "00:59:59";
        // 3725 is 1 * 3600 + 2 * 60 + 5, so the three fields all differ and a swapped pair would
        // show.
        QTest::newRow("hours, minutes, seconds") << 3725 << "01:02:05";
        QTest::newRow("three-digit hours") << 360000 << "100:00:00";
    }
    void writesTimeTexts()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(CastTime::text(seconds), text);
    }

    void readsRendererTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds"); // -1: the reading fails
        QTest::newRow("empty is zero") << "" << 0;
        QTest::newRow("padded") << "01:02:05" << 3725;
        QTest::newRow("unpadded hours") << "0:00:05" << 5;
        QTest::newRow("three-digit hours") << "100:00:00" << 360000;
        QTest::newRow("minutes and seconds") << "1:30" << 90;
        QTest::newRow("seconds alone") << "42" << 42;
        QTest::newRow("fraction dropped") << "0:00:01.262" << 1;
        // 10 * 60 + 59 is 659; rounding the fraction would give 660.
        QTest::newRow("fraction never rounds up") << "0:10:59.999" << 659;
        QTest::newRow("blanks around") << " 0:00:07\n" << 7;
        QTest::newRow("a word") << "NOT_IMPLEMENTED" << -1;
        QTest::newRow("a word in a field") << "0:00:xx" << -1;
        QTest::newRow("empty field") << "0::01" << -1;
        QTest::newRow("dot without digits") << "0:00:01." << -1;
        QTest::newRow("letters in the fraction") << "0:00:01.2a" << -1;
        QTest::newRow("fraction outside the seconds") << "0:00.5:01" << -1;
        QTest::newRow("signed") << "-0:00:01" << -1;
    }
    void readsRendererTimes()
    {
        QFETCH(QString, text);
        QFETCH(int, seconds);
        const std::optional<int> read = CastTime::read(text);
        // The table writes failure as -1, which keeps it apart from a valid reading of 0, as from
        // empty text.
        if (seconds < 0)
            QVERIFY2(!read, qPrintable(QString::number(read.value_or(-1))));
        else
            QCOMPARE(read, std::optional<int>(seconds));
    }
};

QTEST_GUILESS_MAIN(TestCastTime)
#include "tst_casttime.moc"
