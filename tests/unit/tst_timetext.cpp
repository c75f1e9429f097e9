/*
 * Compares the texts of seven time formatters with fixed expectations, one row per case. Each
 * formatter is already called while the table is being built, so written() only compares two
 * finished strings. The units differ between groups: milliseconds, whole or fractional seconds,
 * and chrono durations.
 */
#include "base/TimeText.h"

#include <QTest>

using namespace std::chrono;

// Every screen's way of writing a time, side by side: one rule must not
// leak into another.
class TestTimeText : public QObject
{
    Q_OBJECT

private slots:
    void written_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected");

        // History rows, from milliseconds.
        QTest::newRow("history: zero") << TimeText::historyClock(0) << "0:00";
        QTest::newRow("history: fraction of a second dropped") << TimeText::historyClock(999) << "0:00";
        QTest::newRow("history: minutes unpadded, seconds padded") << TimeText::historyClock(65000) << "1:05";
        // 3599999 ms is 3599 whole seconds once the last 999 ms are dropped, that is 59 * 60 + 59.
        QTest::newRow("history: just under an hour") << TimeText::historyClock(3599999) << "59:59";
        QTest::newRow("history: one hour") << TimeText::historyClock(3600000) << "1:00:00";
        // 3725 s is 3600 + 2 * 60 + 5; minutes gain their leading zero only once an hours field
        // stands before them.
        QTest::newRow("history: hours, minutes and seconds") << TimeText::historyClock(3725000) << "1:02:05";
        QTest::newRow("history: a hundred hours") << TimeText::historyClock(360000000) << "100:00:00";
        QTest::newRow("history: negative reads zero") << TimeText::historyClock(-5000) << "0:00";

        // The duration badge of a video card, from seconds.
        QTest::newRow("card: 0") << TimeText::cardDuration(0) << "0:00";
        QTest::newRow("card: 7") << TimeText::cardDuration(7) << "0:07";
        QTest::newRow("card: 65") << TimeText::cardDuration(65) << "1:05";
        QTest::newRow("card: 3599") << TimeText::cardDuration(3599) << "59:59";
        QTest::newRow("card: 3600") << TimeText::cardDuration(3600) << "1:00:00";
        QTest::newRow("card: 3725") << TimeText::cardDuration(3725) << "1:02:05";
        QTest::newRow("card: 36000") << TimeText::cardDuration(36000) << "10:00:00";
        // 360000 s is 100 hours and the 61 s left are 1:01, so the hours neither wrap into days
        // nor stop at two digits.
        QTest::newRow("card: hours unbounded") << TimeText::cardDuration(360000 + 61) << "100:01:01";
        // Unlike the other clocks this one does not clamp to zero: -5 wraps within the hour to
        // 3595 s, which is 59 * 60 + 55, and no hours field appears.
        QTest::newRow("card: negative, remainders non-negative") << TimeText::cardDuration(-5) << "59:55";

        // The player's control bar, from fractional seconds.
        QTest::newRow("player: zero, minutes padded") << TimeText::playerClock(0) << "00:00";
        QTest::newRow("player: fraction dropped") << TimeText::playerClock(65.9) << "01:05";
        QTest::newRow("player: just under an hour") << TimeText::playerClock(3599.5) << "59:59";
        QTest::newRow("player: one hour, hours unpadded") << TimeText::playerClock(3600) << "1:00:00";
        QTest::newRow("player: hours, minutes and seconds") << TimeText::playerClock(3725) << "1:02:05";
        QTest::newRow("player: negative reads zero") << TimeText::playerClock(-0.5) << "00:00";
        QTest::newRow("player: not a number reads zero") << TimeText::playerClock(qQNaN()) << "00:00";
        // 2^53 is 9007199254740992 s: 2501999792983 hours leave 2192 s, which is 36 * 60 + 32. The
        // cap keeps infinity from reaching a conversion to an integer, which would be undefined.
        QTest::newRow("player: endless stops at 2^53 seconds")
            << TimeText::playerClock(qInf()) << "2501999792983:36:32";

        // A rest break's countdown, from seconds.
        QTest::newRow("countdown: ten minutes") << TimeText::lockCountdown(600) << "10:00";
        QTest::newRow("countdown: one minute five") << TimeText::lockCountdown(65) << "1:05";
        QTest::newRow("countdown: nine seconds") << TimeText::lockCountdown(9) << "0:09";
        QTest::newRow("countdown: zero") << TimeText::lockCountdown(0) << "0:00";
        // There is no hours field here: 3600 / 60 gives 60 minutes, where the history and card
        // clocks write 1:00:00.
        QTest::newRow("countdown: an hour stays in minutes") << TimeText::lockCountdown(3600) << "60:00";
        QTest::newRow("countdown: negative reads zero") << TimeText::lockCountdown(-3) << "0:00";

        // The cast remote's position and length, from seconds.
        QTest::newRow("remote: one minute fifteen") << TimeText::remoteClock(75) << "1:15";
        // 3725 s is 62 * 60 + 5; the same value reads 1:02:05 on the player's clock.
        QTest::newRow("remote: an hour stays in minutes") << TimeText::remoteClock(3725) << "62:05";
        QTest::newRow("remote: nothing reported yet") << TimeText::remoteClock(0) << "0:00";

        // Today's watched time on the time-limit page, from seconds.
        QTest::newRow("today: 59 s") << TimeText::watchedToday(59) << "0 分钟";
        QTest::newRow("today: 3599 s") << TimeText::watchedToday(3599) << "59 分钟";
        QTest::newRow("today: 3600 s") << TimeText::watchedToday(3600) << "1 小时 0 分钟";
        // 5430 s leaves 1830 s after the hour, so 30 minutes; the last 30 s are dropped, not
        // rounded up.
        QTest::newRow("today: 5430 s") << TimeText::watchedToday(5430) << "1 小时 30 分钟";

        // Positions in the history log, from microseconds.
        QTest::newRow("log: zero") << TimeText::logDuration(0us) << "0:00:00.000000";
        // 1234 us fills only four of the six decimals, so it needs the leading zeros of .001234 to
        // keep its size.
        QTest::newRow("log: six decimals") << TimeText::logDuration(65s + 1234us) << "0:01:05.001234";
        QTest::newRow("log: hours unpadded") << TimeText::logDuration(hours(12) + 3s + 500ms) << "12:00:03.500000";
    }
    void written()
    {
        QFETCH(QString, written);
        QFETCH(QString, expected);
        QCOMPARE(written, expected);
    }
};

QTEST_GUILESS_MAIN(TestTimeText)
#include "tst_timetext.moc"
