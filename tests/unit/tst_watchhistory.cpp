/*
 * Checks the watch history: merging and ordering of entries, the cap of 200, its stored JSON form,
 * recovery from damaged data, and the day texts made by relativeDay. Most tests make a
 * HistoryFixture first, which points the preferences at a temporary folder and holds the clock
 * still, and only then a WatchHistory. They record entries, wait through test::await, and compare
 * the list in memory with what restarted() reads back from the store. That second look separates
 * what was really saved from what was only held in memory.
 */
#include "Await.h"
#include "FakeClock.h"
#include "LogCapture.h"
#include "base/AppError.h"
#include "history/HistoryText.h"
#include "history/WatchHistory.h"
#include "settings/Preferences.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>

namespace {

using Positions = HistoryEntry::EpPositions;

// One recording of an episode of the video "BV1v".
struct Recording
{
    QString epBvid;
    qint64 cid;
    qint64 positionMs;
    Positions given; // positions the recording brings along
};

// Title and cover derive from the key, and the recording time is fixed. Tests therefore name only
// what they vary, and an entry that moved can be recognised by its key.
HistoryEntry watched(const QString &key, const QString &epBvid = "BV1e", qint64 cid = 1, qint64 positionMs = 1000,
                     const Positions &given = {})
{
    return HistoryEntry(key, "视频 " + key, "http://127.0.0.1/" + key, epBvid, cid, "第1集", positionMs, 600000,
                        1781000000000, given);
}

QStringList keys(const WatchHistory &history)
{
    QStringList result;
    for (const HistoryEntry &entry : history.entries())
        result.append(entry.key());
    return result;
}

// One complete stored entry, which the tests below damage member by member. The positions are
// keyed "epBvid:cid", and episode 1 has the position 0.
const QByteArray twoEpisodes =
    R"({"key":"BV1v","title":"海底小纵队","cover":"http://127.0.0.1/c.png","epBvid":"BV1e","cid":2,"epTitle":"第2集",)"
    R"("positionMs":5000,"durationMs":600000,"updatedAt":1781000000000,"epPositions":{"BV1e:1":0,"BV1e:2":5000}})";

// A fresh preference folder, a standing clock and a history as a new start
// of the application would make it.
struct HistoryFixture
{
    // Destroyed in reverse order, so the folder outlives the clock; a history declared after the
    // fixture in a test is gone before either.
    QTemporaryDir prefs;
    FakeClock clock;

    HistoryFixture() { Preferences::useFolder(prefs.path()); }

    // Builds a second history over the same folder and waits for its load, so its content comes
    // from the store and not from the history under test.
    std::unique_ptr<WatchHistory> restarted() const
    {
        Preferences::useFolder(prefs.path());
        auto history = std::make_unique<WatchHistory>();
        test::await(history->load());
        return history;
    }
    static QString stored() { return Preferences::store().value("watch_history").toString(); }
    static QStringList keptAside()
    {
        const QVariant aside = Preferences::store().value("watch_history_unreadable");
        // The value may be a single text or a list of texts, so both are brought to a list; an
        // absent key gives an empty one.
        return aside.typeId() == QMetaType::QString ? QStringList{aside.toString()} : aside.toStringList();
    }
};

} // namespace

class TestWatchHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A zone with summer time, so that day counting meets a 23-hour day.
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library take up the new TZ value, which has to happen before the tests count
        // days in local time.
        tzset();
    }

    void recordMergesEpisodePositions_data()
    {
        QTest::addColumn<QList<Recording>>("recordings");
        QTest::addColumn<Positions>("positions");

        QTest::newRow("episode B after A keeps A's position")
            << QList<Recording>{{"BV1a", 1, 1000, {}}, {"BV1b", 2, 2000, {}}}
            << Positions{{"BV1a:1", 1000}, {"BV1b:2", 2000}};
        QTest::newRow("a finished episode is stored as 0")
            << QList<Recording>{{"BV1a", 1, 1000, {}}, {"BV1a", 1, 0, {}}} << Positions{{"BV1a:1", 0}};
        QTest::newRow("parts of one bvid are told apart by cid")
            << QList<Recording>{{"BV1a", 1, 1000, {}}, {"BV1a", 2, 2000, {}}}
            << Positions{{"BV1a:1", 1000}, {"BV1a:2", 2000}};
        // Stored first is a:1 = 1000. The second recording brings a:1 = 5, b:2 = 99 and c:3 = 7,
        // which replace or extend that, and then its own position 3 replaces the 99.
        QTest::newRow("brought positions override stored ones, the recorded episode wins")
            << QList<Recording>{{"BV1a", 1, 1000, {}}, {"BV1b", 2, 3, {{"BV1a:1", 5}, {"BV1b:2", 99}, {"BV1c:3", 7}}}}
            << Positions{{"BV1a:1", 5}, {"BV1b:2", 3}, {"BV1c:3", 7}};
    }
    void recordMergesEpisodePositions()
    {
        QFETCH(QList<Recording>, recordings);
        QFETCH(Positions, positions);

        HistoryFixture fixture;
        WatchHistory history;
        for (const Recording &r : recordings)
            test::await(history.record(watched("BV1v", r.epBvid, r.cid, r.positionMs, r.given)));

        QCOMPARE(history.entries().size(), 1);
        const HistoryEntry &entry = history.entries().first();
        const Recording &last = recordings.last();
        QCOMPARE(entry.epBvid(), last.epBvid);
        QCOMPARE(entry.cid(), last.cid);
        QCOMPARE(entry.positionMs(), last.positionMs);
        QCOMPARE(entry.epPositions(), positions);
        QCOMPARE(entry.posFor(last.epBvid, last.cid), last.positionMs);
        // An episode never recorded answers 0, the same as a finished one; only epPositions()
        // tells them apart.
        QCOMPARE(entry.posFor("BV1never", 1), 0);
        const auto reloaded = fixture.restarted()->find("BV1v");
        QVERIFY(reloaded);
        QCOMPARE(reloaded->epPositions(), positions);
    }

    void recordMovesToFrontAndCaps()
    {
        HistoryFixture fixture;
        WatchHistory history;
        for (const QString key : {"BV1a", "BV1b", "BV1c", "BV1a"})
            test::await(history.record(watched(key)));
        // The second BV1a moves the existing entry to the front instead of adding another, so
        // three entries remain.
        QCOMPARE(keys(history), (QStringList{"BV1a", "BV1c", "BV1b"}));

        // Three entries plus 197 new ones reach the cap of 200 exactly, with nothing dropped yet
        // and BV1b oldest.
        for (int n = 0; n < 197; ++n)
            test::await(history.record(watched(QStringLiteral("BV1n%1").arg(n))));
        QCOMPARE(history.entries().size(), 200);
        test::await(history.record(watched("BV1c"))); // already there: nothing dropped
        QCOMPARE(history.entries().size(), 200);
        QCOMPARE(history.entries().last().key(), QStringLiteral("BV1b"));

        test::await(history.record(watched("BV1new")));
        QCOMPARE(history.entries().size(), 200);
        QCOMPARE(history.entries().first().key(), QStringLiteral("BV1new"));
        QVERIFY(!history.find("BV1b")); // the oldest went
        QCOMPARE(keys(*fixture.restarted()), keys(history));

        // A new start that records before anything loaded keeps what was stored.
        WatchHistory next;
        // No load() comes before this record, so record itself must bring in the stored list
        // first; otherwise the save would overwrite 200 entries with one.
        test::await(next.record(watched("BV1next")));
        QCOMPARE(next.entries().size(), 200);
        QCOMPARE(next.entries()[1].key(), QStringLiteral("BV1new"));
    }

    void notifiesAndClears()
    {
        HistoryFixture fixture;
        WatchHistory history;
        QSignalSpy changed(&history, &WatchHistory::changed);
        test::await(history.record(watched("BV1a")));
        test::await(history.record(watched("BV1a")));
        // Recording the same entry again is still a change: the signal and the changes() counter
        // go up together, once per call.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(history.changes(), 2);

        test::await(history.clear());
        QCOMPARE(changed.size(), 3);
        QCOMPARE(history.changes(), 3);
        QVERIFY(history.entries().isEmpty());
        // Clearing stores an empty list rather than damaged or leftover text, so the next start
        // reads it as an ordinary history.
        QCOMPARE(HistoryFixture::stored(), QStringLiteral("[]"));
        QVERIFY(fixture.restarted()->entries().isEmpty());
    }

    // Saves are written off the UI thread, in order: a burst of records that
    // nobody waits for ends with the latest list stored, and what is still
    // waiting when the history goes is written, not lost.
    void unwaitedSavesStoreTheLatestList()
    {
        HistoryFixture fixture;
        auto history = std::make_unique<WatchHistory>();
        // The keys repeat every seven rounds, so entries are moved as well as added. The last
        // round, n = 29, has 29 % 7 = 1 and records BV1n1 at 1029.
        for (int n = 0; n < 30; ++n)
            history->record(watched(QStringLiteral("BV1n%1").arg(n % 7), "BV1e", n, 1000 + n));
        const QStringList latest = keys(*history);
        const qint64 lastPosition = history->find("BV1n1")->positionMs();
        // Destroying the history has to finish the waiting writes; the store is read only after
        // this.
        history.reset();

        const auto stored = fixture.restarted();
        QCOMPARE(keys(*stored), latest);
        QCOMPARE(stored->find("BV1n1")->positionMs(), lastPosition);
    }

    void storedForm()
    {
        HistoryFixture fixture;
        // The 123 ms differ from the fixed time in watched(), so the stored updatedAt shows
        // whether the second recording took its time from the clock.
        fixture.clock.set(QDateTime::fromMSecsSinceEpoch(1781000000123, Qt::UTC));
        WatchHistory history;
        test::await(history.record(watched("BV1a", "BV1a", 11, 1000)));
        // Recorded now: the time comes from the clock.
        test::await(history.record(HistoryEntry("BV1a", "小猪\"佩奇\"", "http://127.0.0.1/c.png?a=1&b=2", "BV1b",
                                                35847683, "第2集", 2000, 600000)));

        // Compared as text, so member order, escaping and the absence of spaces all count. The
        // quotes in the title are escaped, the "&" is not, and the first episode's position 1000
        // survives beside the new one.
        const QString expected =
            "[{\"key\":\"BV1a\",\"title\":\"小猪\\\"佩奇\\\"\",\"cover\":\"http://127.0.0.1/c.png?a=1&b=2\","
            "\"epBvid\":\"BV1b\",\"cid\":35847683,\"epTitle\":\"第2集\",\"positionMs\":2000,"
            "\"durationMs\":600000,\"updatedAt\":1781000000123,"
            "\"epPositions\":{\"BV1a:11\":1000,\"BV1b:35847683\":2000}}]";
        QCOMPARE(HistoryFixture::stored(), expected);
        QCOMPARE(fixture.restarted()->entries().first().toJson(), history.entries().first().toJson());
    }

    void recordWritesItsLogLine()
    {
        HistoryFixture fixture;
        WatchHistory history;
        test::await(history.record(watched("BV1a")));
        // Starts after the first recording, so only the second line is captured; its n=2 is the
        // length of the list by then.
        LogCapture log;
        test::await(history.record(watched("BV1b", "BV1e", 1, 1234)));
        QCOMPARE(log.lines(), QStringList{"[history] saved BV1b pos=1234 n=2"});
    }

    void failedWriteKeepsTheChange()
    {
        HistoryFixture fixture;
        QTemporaryDir unwritable;
        QVERIFY(QDir(unwritable.path()).mkdir("quillo.ini")); // the store's file is a folder
        Preferences::useFolder(unwritable.path());
        WatchHistory history;
        QSignalSpy changed(&history, &WatchHistory::changed);
        // The failure reaches the caller, yet the entry stays in the list and changed is emitted
        // once, so the screen still shows what was watched.
        QVERIFY_THROWS_EXCEPTION(AppError, test::await(history.record(watched("BV1a"))));
        QCOMPARE(keys(history), QStringList{"BV1a"});
        QCOMPARE(changed.size(), 1);
    }

    void entryFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<Positions>>("positions"); // none: unreadable

        const auto without = [](const char *member) {
            QJsonObject object = QJsonDocument::fromJson(twoEpisodes).object();
            object.remove(QLatin1String(member));
            return QJsonDocument(object).toJson(QJsonDocument::Compact);
        };
        const auto with = [](const char *member, const QByteArray &value) {
            QJsonObject object = QJsonDocument::fromJson(twoEpisodes).object();
            // QJsonDocument reads only an object or an array at the top level, so a bare value
            // such as null is wrapped in a list and taken out again.
            object.insert(QLatin1String(member), QJsonDocument::fromJson("[" + value + "]").array().first());
            return QJsonDocument(object).toJson(QJsonDocument::Compact);
        };
        const std::optional<Positions> unreadable;

        QTest::newRow("every member") << twoEpisodes << std::optional(Positions{{"BV1e:1", 0}, {"BV1e:2", 5000}});
        // Missing or null positions are tolerated and read as empty, unlike the other members
        // damaged below, where the entry counts as unreadable.
        QTest::newRow("no epPositions: none saved") << without("epPositions") << std::optional(Positions{});
        QTest::newRow("epPositions null: none saved") << with("epPositions", "null") << std::optional(Positions{});
        QTest::newRow("no updatedAt") << without("updatedAt") << unreadable;
        QTest::newRow("title null") << with("title", "null") << unreadable;
        QTest::newRow("cid as text") << with("cid", "\"2\"") << unreadable;
        // A fraction is refused, not rounded to 5000.
        QTest::newRow("positionMs with a fraction") << with("positionMs", "5000.5") << unreadable;
        QTest::newRow("epPositions as a list") << with("epPositions", "[0]") << unreadable;
        QTest::newRow("a position as text") << with("epPositions", R"({"BV1e:1":"0"})") << unreadable;
    }
    void entryFromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<Positions>, positions);

        const QJsonObject object = QJsonDocument::fromJson(json).object();
        if (!positions) {
            QVERIFY_THROWS_EXCEPTION(ParseError, HistoryEntry::fromJson(object));
            return;
        }
        const HistoryEntry entry = HistoryEntry::fromJson(object);
        QCOMPARE(entry.epPositions(), *positions);
        QCOMPARE(entry.updatedAt(), Q_INT64_C(1781000000000));
        QCOMPARE(entry.cid(), 2);
    }

    void unreadableStoredHistoryIsKeptAside_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<bool>("keptAside");

        const QString good = QString::fromUtf8(twoEpisodes);
        QString other = good;
        // The quotes in the pattern limit the change to the whole key, giving a second good entry
        // that differs only in that.
        other.replace("\"BV1v\"", "\"BV1w\"");
        QTest::newRow("not JSON") << "[{\"key\":" << QStringList{} << true;
        QTest::newRow("not an array") << good << QStringList{} << true;
        // An object with only a key and the number 42 are dropped, the good entries keep their
        // order, and the whole stored text is kept aside, not just the bad parts.
        QTest::newRow("bad entries among good ones")
            << "[" + good + R"(,{"key":"BV1bad"},42,)" + other + "]" << QStringList{"BV1v", "BV1w"} << true;
        QTest::newRow("a readable history stays where it is") << "[" + good + "]" << QStringList{"BV1v"} << false;
    }
    void unreadableStoredHistoryIsKeptAside()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, loaded);
        QFETCH(bool, keptAside);

        HistoryFixture fixture;
        // Kept aside as a list by earlier versions, one text per damage.
        const QStringList earlier{"an earlier damage", "another one"};
        Preferences::store().setValue("watch_history_unreadable", earlier);
        Preferences::store().setValue("watch_history", stored);
        auto history = fixture.restarted();
        QCOMPARE(keys(*history), loaded);
        // New damage replaces the earlier list by one text; without damage the earlier list must
        // stay untouched.
        const QStringList expectedAside = keptAside ? QStringList{stored} : earlier;
        QCOMPARE(HistoryFixture::keptAside(), expectedAside);

        // What is stored now reads cleanly, and the history goes on.
        QCOMPARE(keys(*fixture.restarted()), loaded);
        QCOMPARE(HistoryFixture::keptAside(), expectedAside);
        test::await(history->record(watched("BV1new")));
        QCOMPARE(keys(*fixture.restarted()), QStringList{"BV1new"} + loaded);
    }

    // One copy stays aside, of the latest damage, and only its first 64 KiB
    // (of UTF-8), cut between characters: the key does not grow with each
    // damage nor with the history's size.
    void keptAsideIsTheLatestBeginning_data()
    {
        QTest::addColumn<QStringList>("damages"); // stored and loaded one after the other
        QTest::addColumn<QString>("kept");

        // One bracket and 65535 letters make 65536 bytes, exactly the limit.
        const QString atLimit = "[" + QString(65535, u'x');
        const QString wide = "[\"" + QString(30000, u'历'); // three bytes a character
        QTest::newRow("the latest of two") << QStringList{"[{\"key\":", "not JSON"} << "not JSON";
        QTest::newRow("the same damage again") << QStringList{"[1]", "[1]"} << "[1]";
        QTest::newRow("64 KiB exactly") << QStringList{atLimit} << atLimit;
        QTest::newRow("a byte over") << QStringList{atLimit + "x"} << atLimit;
        // The two opening characters leave 65534 bytes, room for 21844 characters of three bytes.
        // That makes 65534 bytes in all; one more character would end at 65537, past the limit.
        QTest::newRow("a character across the limit")
            << QStringList{wide} << "[\"" + QString((65536 - 2) / 3, u'历');
    }
    void keptAsideIsTheLatestBeginning()
    {
        QFETCH(QStringList, damages);
        QFETCH(QString, kept);
        HistoryFixture fixture;
        for (const QString &damage : damages) {
            Preferences::store().setValue("watch_history", damage);
            // Loading is what moves the damaged text aside, so each damage must be loaded before
            // the next one is stored.
            fixture.restarted();
        }
        QCOMPARE(HistoryFixture::keptAside(), QStringList{kept});
    }

    void relativeDayCountsCalendarDays_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("recorded");
        QTest::addColumn<QString>("text");

        const QDateTime morning(QDate(2026, 12, 15), QTime(9, 30));
        QTest::newRow("this morning") << morning << QDateTime(QDate(2026, 12, 15), QTime(7, 0)) << "今天";
        // Only two minutes lie between the times, but the date changed, so it counts as yesterday.
        QTest::newRow("23:59 yesterday, just after midnight")
            << QDateTime(QDate(2026, 12, 15), QTime(0, 1)) << QDateTime(QDate(2026, 12, 14), QTime(23, 59)) << "昨天";
        // These are 34.5 hours apart, less than two full days, yet two dates apart.
        QTest::newRow("two days") << morning << QDateTime(QDate(2026, 12, 13), QTime(23, 0)) << "2 天前";
        QTest::newRow("a year, no date form") << morning << QDateTime(QDate(2025, 12, 15), QTime(9, 30)) << "365 天前";
        QTest::newRow("in the future") << morning << QDateTime(QDate(2026, 12, 16), QTime(10, 0)) << "今天";
        // 29 March lasts only 23 hours from midnight to midnight, so dividing that span by 24
        // hours would give 0 days; the dates are one apart.
        QTest::newRow("across the night summer time begins")
            << QDateTime(QDate(2026, 3, 30), QTime(9, 0)) << QDateTime(QDate(2026, 3, 29), QTime(10, 0)) << "昨天";
    }
    void relativeDayCountsCalendarDays()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, recorded);
        QFETCH(QString, text);
        FakeClock clock;
        clock.set(now);
        QCOMPARE(relativeDay(recorded.toMSecsSinceEpoch()), text);
    }
};

QTEST_GUILESS_MAIN(TestWatchHistory)
#include "tst_watchhistory.moc"
