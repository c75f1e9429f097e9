/*
 * Checks how a playback reading turns into a history entry and how a saved position is read back
 * for an episode. Table-driven slots hand WatchProgress::entryFor positions and durations as
 * microseconds and expect either no entry or one with millisecond values. The lookup slot instead
 * records episodes in a WatchHistory over a temporary preferences folder, then asks
 * WatchProgress::savedPosition. In both directions a position of 0 means the episode starts from
 * the beginning.
 */
#include "Await.h"
#include "FakeClock.h"
#include "history/WatchHistory.h"
#include "history/WatchProgress.h"
#include "settings/Preferences.h"

#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace std::chrono;

namespace {

microseconds at(double seconds)
{
    // Rounds because a product such as 590.001 * 1e6 may land just under the whole number, and a
    // plain cast would then lose a microsecond right at a limit under test.
    return microseconds(qRound64(seconds * 1e6));
}

// Its bvid differs from the video key "BV1v" used below, so mixing up the two would fail a
// comparison.
const Episode secondPart(QStringLiteral("BV1e"), 2, QStringLiteral("第2集"), QStringLiteral("http://127.0.0.1/ep.png"));

} // namespace

class TestWatchProgress : public QObject
{
    Q_OBJECT

private slots:
    // The player reads microseconds, a TV whole seconds: one rule for both.
    void readingBecomesAnEntry_data()
    {
        QTest::addColumn<double>("durationSec");
        QTest::addColumn<double>("positionSec");
        // An empty optional and 0 are different outcomes: 0 is still an entry, with its position
        // reset.
        QTest::addColumn<std::optional<qint64>>("storedMs"); // none: nothing recorded

        QTest::newRow("a glance: below the floor") << 600.0 << 2.999 << std::optional<qint64>();
        QTest::newRow("at the floor") << 600.0 << 3.0 << std::optional<qint64>(3000);
        QTest::newRow("duration not known yet") << 0.0 << 42.0 << std::optional<qint64>();
        QTest::newRow("11 s left") << 600.0 << 589.0 << std::optional<qint64>(589000);
        QTest::newRow("exactly 10 s left is not less") << 600.0 << 590.0 << std::optional<qint64>(590000);
        // Finished takes both less than 10 s left and more than 90 % played. Here 9.999 s are left
        // and about 98 % is played, so the position becomes 0. At 51 of 60 s only the first
        // condition holds, and the position is kept.
        QTest::newRow("a fraction under 10 s left") << 600.0 << 590.001 << std::optional<qint64>(0);
        QTest::newRow("a TV's whole seconds, 9 left") << 600.0 << 591.0 << std::optional<qint64>(0);
        QTest::newRow("9 s left but only 85 %") << 60.0 << 51.0 << std::optional<qint64>(51000);
        QTest::newRow("90 % is not more than 90 %") << 60.0 << 54.0 << std::optional<qint64>(54000);
        QTest::newRow("a millisecond over 90 %") << 60.0 << 54.001 << std::optional<qint64>(0);
        QTest::newRow("the very end") << 60.0 << 60.0 << std::optional<qint64>(0);
        // 123456700 microseconds give 123456 ms; rounding would give 123457.
        QTest::newRow("fractions of a millisecond are cut") << 600.0 << 123.4567 << std::optional<qint64>(123456);
    }
    void readingBecomesAnEntry()
    {
        QFETCH(double, durationSec);
        QFETCH(double, positionSec);
        QFETCH(std::optional<qint64>, storedMs);

        const std::optional<HistoryEntry> entry = WatchProgress::entryFor(
            {QStringLiteral("BV1v"), QStringLiteral("海底小纵队"), QString()}, secondPart, at(positionSec),
            at(durationSec));
        // Presence is compared first: a mismatch ends the slot here, so storedMs is dereferenced
        // below only when it holds a value.
        QCOMPARE(entry.has_value(), storedMs.has_value());
        if (entry)
            QCOMPARE(entry->positionMs(), *storedMs);
    }

    void entryNamesTheVideoAndItsEpisode_data()
    {
        QTest::addColumn<QString>("videoCover");
        QTest::addColumn<QString>("cover");

        QTest::newRow("the video's cover") << "http://127.0.0.1/v.png" << "http://127.0.0.1/v.png";
        QTest::newRow("none: the episode's") << QString() << "http://127.0.0.1/ep.png";
    }
    void entryNamesTheVideoAndItsEpisode()
    {
        QFETCH(QString, videoCover);
        QFETCH(QString, cover);
        FakeClock clock;
        // A fixed time lets updatedAt be compared exactly.
        clock.set(QDateTime::fromMSecsSinceEpoch(1781000000000));

        const std::optional<HistoryEntry> entry = WatchProgress::entryFor(
            {QStringLiteral("BV1v"), QStringLiteral("海底小纵队"), videoCover}, secondPart, at(200.25), at(1425.0009));
        QVERIFY(entry);
        QCOMPARE(entry->key(), QStringLiteral("BV1v"));
        QCOMPARE(entry->title(), QStringLiteral("海底小纵队"));
        QCOMPARE(entry->cover(), cover);
        QCOMPARE(entry->epBvid(), QStringLiteral("BV1e"));
        QCOMPARE(entry->cid(), qint64(2));
        QCOMPARE(entry->epTitle(), QStringLiteral("第2集"));
        QCOMPARE(entry->positionMs(), qint64(200250));
        // 1425.0009 s is cut to 1425000 ms, the same way as the position.
        QCOMPARE(entry->durationMs(), qint64(1425000));
        QCOMPARE(entry->updatedAt(), qint64(1781000000000));
        QVERIFY(entry->epPositions().isEmpty());
    }

    // The video is found by its key, the episode by its own bvid and cid:
    // in a season the two differ.
    void savedPosition_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("epBvid");
        QTest::addColumn<qint64>("cid");
        QTest::addColumn<qint64>("savedMs");

        QTest::newRow("a recorded episode") << "BV1v" << "BV1e" << qint64(1) << qint64(125000);
        QTest::newRow("a finished episode starts over") << "BV1v" << "BV1e" << qint64(2) << qint64(0);
        QTest::newRow("an episode never recorded") << "BV1v" << "BV1e" << qint64(3) << qint64(0);
        QTest::newRow("the episode under a key with no entry") << "BV1e" << "BV1e" << qint64(1) << qint64(0);
    }
    void savedPosition()
    {
        QFETCH(QString, key);
        QFETCH(QString, epBvid);
        QFETCH(qint64, cid);
        QFETCH(qint64, savedMs);
        QTemporaryDir prefs;
        // The folder is chosen before the history is created. The temporary directory is declared
        // first, so it is removed only after the history is destroyed.
        Preferences::useFolder(prefs.path());
        FakeClock clock;
        WatchHistory history;
        // Both records share one key, and the second episode comes later. The first must still
        // give 125000 afterwards, so a new episode may not erase the position of an earlier one.
        test::await(history.record(HistoryEntry("BV1v", "海底小纵队", "", "BV1e", 1, "第1集", 125000, 600000)));
        test::await(history.record(HistoryEntry("BV1v", "海底小纵队", "", "BV1e", 2, "第2集", 0, 600000)));

        // Title and cover are left empty although the records carry titles: the lookup must not
        // depend on them.
        const milliseconds saved = WatchProgress::savedPosition(history, key, Episode(epBvid, cid, "", ""));
        QCOMPARE(saved.count(), savedMs);
    }
};

QTEST_GUILESS_MAIN(TestWatchProgress)
#include "tst_watchprogress.moc"
