/*
 * Tests the player page's controller without a decoder or a TV: FakeEngine and FakeCast write down
 * what they are asked and let the test report positions, completion and cast changes by hand.
 * PageFixture joins them to the simulated service and a watch history, and its open returns once
 * the first episode has reached the engine or the TV, or has failed. A test then sets the engine's
 * position or advances the clock, and reads the result from the recorded calls, the history and
 * the page. Short waits give unwanted calls time to show up.
 */
#include "Await.h"
#include "FakeClock.h"
#include "RecordingScreens.h"
#include "ServiceFixture.h"
#include "SimVideos.h"
#include "base/AppError.h"
#include "history/WatchHistory.h"
#include "parental/KidLock.h"
#include "parental/ScreenTime.h"
#include "playback/ScreenAwake.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "ui/PlayerController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono;

namespace {

// An engine that opens at once and reports whatever the test sets.
class FakeEngine : public PlayerEngine
{
public:
    // One recorded call of open. An empty start means that no position was asked for, which the
    // tests tell apart from a start of 0 ms.
    struct Open
    {
        QString url;
        Headers headers;
        std::optional<milliseconds> start;
        std::optional<QString> audio;
        bool paused = false;
    };

    // None of the engine's coroutines suspends, so each has done its work by the time the call
    // returns.
    QCoro::Task<> setOption(QString name, QString value) override
    {
        options.append(name + '=' + value);
        co_return;
    }
    QCoro::Task<> open(QString url, Headers headers, std::optional<milliseconds> start,
                       std::optional<QString> audioUrl, bool paused) override
    {
        opens.append({url, headers, start, audioUrl, paused});
        // Pretends that the engine landed exactly on the start it was given. A test that needs a
        // bad landing overwrites pos afterwards.
        pos = start.value_or(milliseconds::zero());
        // A newly opened file is not at its end; otherwise the next episode would begin with the
        // old completion still set.
        setCompleted(false);
        co_return;
    }
    QCoro::Task<> setRate(double rate) override
    {
        rates.append(rate);
        co_return;
    }
    void seek(milliseconds position) override
    {
        seeks.append(position);
        pos = position;
    }
    // These three leave no trace. Tests read the volume from the page and the paused state from
    // the recorded open.
    void pause() override {}
    void resume() override {}
    void setVolume(int) override {}

    microseconds position() const override { return pos; }
    microseconds duration() const override { return dur; }
    bool playing() const override { return false; }
    bool completed() const override { return done; }

    // Emits even if the value has not changed, so that a test can report the same completion
    // twice.
    void setCompleted(bool completed)
    {
        done = completed;
        emit completedChanged(completed);
    }

    QStringList options;
    QList<Open> opens;
    QList<double> rates;
    QList<milliseconds> seeks;
    // Tests assign seconds or milliseconds to this and to dur; chrono converts both to
    // microseconds without loss.
    microseconds pos{0};
    microseconds dur{0};
    bool done = false;
};

// A cast session whose TV the test moves by hand; it writes down what the
// page sends it.
class FakeCast : public CastLink
{
public:
    bool connected() const override { return tv; }
    QString bvid() const override { return video; }
    int index() const override { return episode; }
    int position() const override { return 0; }
    int lastStopPosition() const override { return lastStop; }

    QCoro::Task<> playIndex(int index) override
    {
        // Logged before the possible failure, so a refused command still counts as sent. The
        // episode does not change here: the test moves the TV with show.
        sent.append(QStringLiteral("playIndex %1").arg(index));
        if (fails)
            throw AppError(QStringLiteral("电视没有响应"));
        co_return;
    }
    QCoro::Task<> castContent(CastRequest request) override
    {
        sent.append(QStringLiteral("castContent %1 #%2 of %3 from %4 s: %5")
                        .arg(request.bvid)
                        .arg(request.index)
                        .arg(request.episodes.size())
                        .arg(request.startSec)
                        .arg(request.title));
        // Kept apart from the log lines, which are compared whole, while a cover is only searched
        // for the video's id.
        covers.append(request.cover);
        if (fails)
            throw AppError(QStringLiteral("电视没有响应"));
        co_return;
    }

    // What the session does when the TV connects, moves on or stops.
    void show(const QString &bvid, int index)
    {
        // All fields are set before the signal, so a listener that reads them sees one consistent
        // state.
        tv = true;
        video = bvid;
        episode = index;
        emit changed();
    }
    void stop(int atSec)
    {
        // The video and episode keep their values, so they still tell what was on the TV. The stop
        // position must be set before the signal, since the page resumes from it in response.
        tv = false;
        lastStop = atSec;
        emit changed();
    }

    bool tv = false;
    QString video;
    int episode = 0;
    int lastStop = 0;
    bool fails = false;
    QStringList sent;
    QStringList covers;
};

// They are consecutive, so a cid minus part1 is the episode's index: 20003 - 20001 = 2.
const qint64 part1 = 20001, part2 = 20002, part3 = 20003; // the cids of SimVideos::multiPart

// A page over the simulated service with a manual clock, a stored history
// and a fake engine.
struct PageFixture : ServiceFixture
{
    // Manual time stands still until a test advances it, so a timer can be checked one millisecond
    // before it is due.
    FakeClock clock{FakeClock::Mode::Manual};
    SimVideos videos{sim};
    std::unique_ptr<BiliClient> client = newClient();
    std::unique_ptr<WatchHistory> history = std::make_unique<WatchHistory>();
    FakeCast cast;
    RecordingScreens screens;
    // Borrowed from the page, which owns the engine. Do not use it after page.reset().
    FakeEngine *engine = nullptr;
    // The last member, so it is destroyed first, while the client, history, cast and screens it
    // was given still exist.
    std::unique_ptr<PlayerController> page;

    // Waits for the write to end, so that a page opened next finds the entry.
    void store(const HistoryEntry &entry) { test::await(history->record(entry)); }

    // Opens the page and waits until its first episode is open (or failed).
    void open(const QString &bvid, ScreenTime *screenTime = nullptr)
    {
        auto owned = std::make_unique<FakeEngine>();
        engine = owned.get();
        page = std::make_unique<PlayerController>(std::move(owned), *client, *history, screenTime, screens, &cast);
        page->setBvid(bvid);
        page->start();
        // Any of four outcomes ends the wait: a file opened, an error shown, a command sent to the
        // TV, or a page that merely follows a TV already on its video. The last one sends nothing,
        // so it is recognised by loaded and castingHere together.
        QTRY_VERIFY(!engine->opens.isEmpty() || !page->error().isEmpty() || !cast.sent.isEmpty() ||
                    (page->loaded() && page->castingHere()));
    }

    // The cid is the path part right after /media/: from .../media/20001/video-80-7.m4s the first
    // section call leaves 20001/video-80-7.m4s and the second 20001. A negative index means the
    // latest open.
    QString openedCid(int i = -1) const
    {
        const QString url = i < 0 ? engine->opens.last().url : engine->opens.at(i).url;
        return url.section(QStringLiteral("/media/"), 1).section(u'/', 0, 0);
    }
};

// A history entry for the three-part video whose last watched episode is cid, at positionMs. The
// positions map holds places by episode, keyed by video id and cid, as in BV1Tm4y1K7Pb:20002.
HistoryEntry watchedPart(qint64 cid, qint64 positionMs, HistoryEntry::EpPositions positions = {})
{
    return HistoryEntry(SimVideos::multiPart, "汪汪队立大功", "", SimVideos::multiPart, cid, "第集", positionMs,
                        660000, 1781000000000, std::move(positions));
}

} // namespace

class TestPlayerController : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test and each data row, when the fixture is already gone. By then every page
    // must have given up its hold on the screen, or the hold would carry over into the next test.
    void cleanup() { QCOMPARE(ScreenAwake::count(), 0); }

    void opensWithTheServiceIdentity()
    {
        PageFixture f;
        f.open(SimVideos::multiPart);

        // The service's identity is given twice: as engine options here, and as headers with the
        // opened file below.
        QCOMPARE(f.engine->options,
                 QStringList({"referrer=https://www.bilibili.com/", QStringLiteral("user-agent=") + BiliClient::userAgent}));
        const FakeEngine::Open &opened = f.engine->opens.first();
        QCOMPARE(opened.headers, PlayerEngine::Headers({{"Referer", "https://www.bilibili.com/"},
                                                        {"User-Agent", BiliClient::userAgent}}));
        // Video and audio are separate files of the same cid, so both have to be handed over.
        QVERIFY(opened.url.contains("/media/20001/video-80-7.m4s"));
        QVERIFY(opened.audio && opened.audio->contains("/media/20001/audio-30280.m4s"));
        QCOMPARE(ScreenAwake::count(), 1);
    }

    // A stored position is used only above 5000 ms: 5000 opens without a start, 5001 with a start
    // of 5001. A finished episode, stored as 0, restarts itself and does not move on to the next.
    // If the stored cid is not in the list, its position is dropped as well, because it belongs to
    // another episode.
    void resumesTheLastEpisode_data()
    {
        QTest::addColumn<qint64>("storedCid");
        QTest::addColumn<qint64>("storedMs");
        QTest::addColumn<QString>("openedCid");
        QTest::addColumn<std::optional<milliseconds>>("start");

        QTest::newRow("resumes part 2 at its position") << part2 << qint64(42000) << "20002"
                                                        << std::optional(milliseconds(42000));
        QTest::newRow("5 s or less starts from the beginning")
            << part2 << qint64(5000) << "20002" << std::optional<milliseconds>();
        QTest::newRow("just above 5 s is used") << part2 << qint64(5001) << "20002"
                                                << std::optional(milliseconds(5001));
        QTest::newRow("finished episode restarts") << part3 << qint64(0) << "20003" << std::optional<milliseconds>();
        QTest::newRow("episode no longer listed: first from 0")
            << qint64(99999) << qint64(42000) << "20001" << std::optional<milliseconds>();
    }

    void resumesTheLastEpisode()
    {
        QFETCH(qint64, storedCid);
        QFETCH(qint64, storedMs);
        QFETCH(QString, openedCid);
        QFETCH(std::optional<milliseconds>, start);
        PageFixture f;
        f.store(watchedPart(storedCid, storedMs));

        f.open(SimVideos::multiPart);

        QCOMPARE(f.engine->opens.size(), 1);
        QCOMPARE(f.openedCid(), openedCid);
        QCOMPARE(f.engine->opens.first().start, start);
        QCOMPARE(f.page->current(), int(openedCid.toLongLong() - part1));
    }

    // The tolerance is 5 s in both directions from the wanted 42000. Landing at 37000 is exactly
    // 5000 short and is left alone; 47001 is 5001 too far and is corrected.
    void startPositionIsCheckedOnce_data()
    {
        QTest::addColumn<int>("landedMs");
        QTest::addColumn<QList<milliseconds>>("seeks");

        QTest::newRow("landed at 0: seeks to the start") << 0 << QList<milliseconds>{milliseconds(42000)};
        QTest::newRow("5 s short: close enough") << 37000 << QList<milliseconds>{};
        QTest::newRow("over 5 s past: seeks back") << 47001 << QList<milliseconds>{milliseconds(42000)};
    }

    void startPositionIsCheckedOnce()
    {
        QFETCH(int, landedMs);
        QFETCH(QList<milliseconds>, seeks);
        PageFixture f;
        f.store(watchedPart(part2, 42000));
        f.open(SimVideos::multiPart);
        f.engine->pos = milliseconds(landedMs);

        // The check is due 2 s after the opening, so at 1999 ms there must be no seek yet, however
        // far off the position is.
        f.clock.advance(milliseconds(1999));
        QTest::qWait(10);
        QVERIFY(f.engine->seeks.isEmpty());
        f.clock.advance(milliseconds(1));
        QTRY_COMPARE(f.engine->seeks, seeks);
    }

    void startCheckLeavesAnotherEpisodeAlone()
    {
        PageFixture f;
        f.store(watchedPart(part2, 42000));
        f.open(SimVideos::multiPart);
        f.page->_tapEpisode(0);
        QTRY_COMPARE(f.engine->opens.size(), 2);
        // Two seconds in, position 0 would call for a seek to 42000 if the check still applied. It
        // belonged to part 2, and part 1 is open now.
        f.engine->pos = milliseconds(0);

        f.clock.advance(seconds(2));
        QTest::qWait(20);
        QVERIFY(f.engine->seeks.isEmpty());
    }

    // Finished takes both little time left and a large share watched. 591 of 600 s leaves 9 s at
    // 98.5 %, so it counts; 51 of 60 s also leaves 9 s, but at 85 % it keeps its place. 55 of 60 s
    // is about 92 % and counts again. Finished is stored as 0, whereas an empty value means that
    // no entry is written at all.
    void finishedRule_data()
    {
        QTest::addColumn<int>("durationSec");
        QTest::addColumn<int>("positionMs");
        QTest::addColumn<std::optional<qint64>>("stored"); // none: nothing recorded

        QTest::newRow("600 s at 591: finished") << 600 << 591000 << std::optional<qint64>(0);
        QTest::newRow("600 s at 589: 11 s left") << 600 << 589000 << std::optional<qint64>(589000);
        QTest::newRow("60 s at 51: 9 s left but only 85 %") << 60 << 51000 << std::optional<qint64>(51000);
        QTest::newRow("60 s at 55: finished") << 60 << 55000 << std::optional<qint64>(0);
        QTest::newRow("below 3 s: nothing") << 600 << 2999 << std::optional<qint64>();
        QTest::newRow("at 3 s: recorded") << 600 << 3000 << std::optional<qint64>(3000);
        QTest::newRow("no duration yet: nothing") << 0 << 42000 << std::optional<qint64>();
    }

    void finishedRule()
    {
        QFETCH(int, durationSec);
        QFETCH(int, positionMs);
        QFETCH(std::optional<qint64>, stored);
        PageFixture f;
        f.open(SimVideos::singlePart);
        f.engine->dur = seconds(durationSec);
        f.engine->pos = milliseconds(positionMs);

        f.page->_record();
        // Presence is compared first, and the entry is read below only if one is expected.
        QTRY_COMPARE(f.history->find(SimVideos::singlePart).has_value(), stored.has_value());
        if (stored) {
            const HistoryEntry entry = *f.history->find(SimVideos::singlePart);
            QCOMPARE(entry.positionMs(), *stored);
            QCOMPARE(entry.durationMs(), qint64(durationSec) * 1000);
            QCOMPARE(entry.cid(), qint64(10001));
        }
    }

    void recordsEveryPeriodAndOnClosing()
    {
        PageFixture f;
        f.open(SimVideos::multiPart);
        f.engine->dur = seconds(664);
        f.engine->pos = seconds(10);
        // Five seconds make one recording period, so the position of 10 s is written as 10000.
        f.clock.advance(seconds(5));
        QTRY_COMPARE(f.history->find(SimVideos::multiPart)->positionMs(), qint64(10000));

        f.engine->pos = seconds(12);
        // Closing writes the last position without waiting for the next period. The write may end
        // after the page is gone, which works because the history belongs to the fixture.
        f.page.reset();
        QTRY_COMPARE(f.history->find(SimVideos::multiPart)->positionMs(), qint64(12000));
    }

    void closingBeforeThreeSecondsWritesNothing()
    {
        PageFixture f;
        f.open(SimVideos::multiPart);
        f.engine->dur = seconds(664);
        // The lower limit of 3 s also holds for the write on closing, so a video left after 2.5 s
        // does not enter the history.
        f.engine->pos = milliseconds(2500);
        f.page.reset();
        QTest::qWait(20);
        QVERIFY(!f.history->find(SimVideos::multiPart));
    }

    void nextEpisodeStartsAtItsSavedPosition_data()
    {
        QTest::addColumn<HistoryEntry::EpPositions>("positions");
        QTest::addColumn<std::optional<milliseconds>>("start");

        QTest::newRow("saved position") << HistoryEntry::EpPositions{{"BV1Tm4y1K7Pb:20002", 42000}}
                                        << std::optional(milliseconds(42000));
        QTest::newRow("never recorded: from 0") << HistoryEntry::EpPositions{} << std::optional<milliseconds>();
        QTest::newRow("stored finished: from 0")
            << HistoryEntry::EpPositions{{"BV1Tm4y1K7Pb:20002", 0}} << std::optional<milliseconds>();
    }

    void nextEpisodeStartsAtItsSavedPosition()
    {
        QFETCH(HistoryEntry::EpPositions, positions);
        QFETCH(std::optional<milliseconds>, start);
        PageFixture f;
        // The 600000 is the place in part 1. The start of part 2 may come only from the positions
        // map, and a 0 there means finished, so it gives no start.
        f.store(watchedPart(part1, 600000, positions));
        f.open(SimVideos::multiPart);

        f.engine->setCompleted(true);
        f.engine->setCompleted(true); // a second report while advancing starts nothing more

        QTRY_COMPARE(f.engine->opens.size(), 2);
        QCOMPARE(f.openedCid(), QString::number(part2));
        QCOMPARE(f.engine->opens.last().start, start);
        QCOMPARE(f.page->current(), 1);
        QTest::qWait(20);
        QCOMPARE(f.engine->opens.size(), 2);
    }

    void lastEpisodeCompletingStays()
    {
        PageFixture f;
        f.store(watchedPart(part3, 60000));
        f.open(SimVideos::multiPart);
        // Part 3 is the last one: completing it neither opens anything nor goes round to the
        // first.
        f.engine->setCompleted(true);
        QTest::qWait(20);
        QCOMPARE(f.engine->opens.size(), 1);
        QCOMPARE(f.page->current(), 2);
    }

    void chosenRateCarriesOver()
    {
        PageFixture f;
        f.open(SimVideos::multiPart);
        // The default rate is not sent to the engine; the first entry appears when a rate is
        // picked.
        QVERIFY(f.engine->rates.isEmpty());
        f.page->pickRate(1.5);
        f.page->_tapEpisode(1);
        QTRY_COMPARE(f.engine->opens.size(), 2);
        // One entry comes from the pick and one from setting it again for the newly opened
        // episode.
        QTRY_COMPARE(f.engine->rates, QList<double>({1.5, 1.5}));
    }

    void rateSheet_data()
    {
        QTest::addColumn<int>("choice"); // -1 dismisses
        QTest::addColumn<double>("rate");
        QTest::newRow("chosen") << 3 << 1.5;
        QTest::newRow("dismissed") << -1 << 1.25;
    }
    void rateSheet()
    {
        QFETCH(int, choice);
        QFETCH(double, rate);
        PageFixture f;
        f.open(SimVideos::singlePart);
        f.page->pickRate(1.25);
        f.page->chooseRate();
        QCOMPARE(f.screens.log, QStringList{"choose 播放速度"});
        // The current rate, 1.25, is marked twice: by the tick in its text and by the default
        // index 2.
        const ActionChoice sheet = f.screens.sheets.value(0);
        QCOMPARE(sheet.actions, QStringList({"0.75x", "1x", "1.25x ✓", "1.5x", "2x"}));
        QCOMPARE(sheet.defaultIndex, 2);
        QVERIFY(choice < 0 ? f.screens.dismiss() : f.screens.answer(choice));
        QTRY_COMPARE(f.page->rate(), rate);
        // The last rate sent must match as well. After a dismissal that is still the 1.25 from
        // before the sheet.
        QCOMPARE(f.engine->rates.value(f.engine->rates.size() - 1), rate);
    }

    // Unmuting brings back the volume from before the mute, even after the
    // slider was pulled down to zero by hand.
    void muteRestoresTheVolumeBefore()
    {
        PageFixture f;
        f.open(SimVideos::singlePart);
        f.page->setVolume(40);
        f.page->toggleMute();
        QCOMPARE(f.page->volume(), 0);
        f.page->toggleMute();
        QCOMPARE(f.page->volume(), 40);
        f.page->setVolume(70);
        // Pulling the slider to zero does not replace the remembered volume, and neither did
        // setting 70. The 40 kept by the first mute is what comes back.
        f.page->setVolume(0);
        f.page->toggleMute();
        QCOMPARE(f.page->volume(), 40);
    }

    void failuresShowTheirText_data()
    {
        QTest::addColumn<QString>("bvid");
        QTest::addColumn<QJsonObject>("detail"); // empty: the simulated service's own
        QTest::addColumn<QString>("error");

        QTest::newRow("detail fails") << SimVideos::detailFails << QJsonObject() << "B站接口错误 62002: 稿件不可见";
        QTest::newRow("stream fails") << SimVideos::streamFails << QJsonObject() << "B站接口错误 -404: 啥都木有";
        // A well-formed answer whose only section has no episodes. The service reports no error
        // here, so the page has to notice by itself that there is nothing to play.
        const QJsonObject emptySeason{{"title", "空合集"},
                                      {"pic", "http://127.0.0.1/c.png"},
                                      {"cid", 1},
                                      {"ugc_season", QJsonObject{{"sections", QJsonArray{QJsonObject{
                                                                                 {"episodes", QJsonArray()}}}}}}};
        QTest::newRow("season without entries") << QStringLiteral("BV1empty") << emptySeason << "没有可以播放的分集";
    }

    void failuresShowTheirText()
    {
        QFETCH(QString, bvid);
        QFETCH(QJsonObject, detail);
        QFETCH(QString, error);
        PageFixture f;
        if (!detail.isEmpty())
            f.videos.setDetail(bvid, detail);
        f.open(bvid);
        QTRY_VERIFY(!f.page->error().isEmpty());
        // Only the end is compared, because the text may carry a prefix in front of the message.
        QVERIFY2(f.page->error().endsWith(error), qPrintable(f.page->error()));
        QVERIFY(f.engine->opens.isEmpty());
    }

    void connectedTvTakesTheEpisodes()
    {
        PageFixture f;
        f.store(watchedPart(part2, 123456, {{"BV1Tm4y1K7Pb:20003", 7900}}));
        // The TV is connected but shows another video, so opening this page sends it the whole
        // episode list.
        f.cast.show(SimVideos::singlePart, 0);

        f.open(SimVideos::multiPart);
        // The TV gets whole seconds, cut and not rounded: 123456 ms becomes 123, and the 7900 ms
        // of the next episode becomes 7.
        QCOMPARE(f.cast.sent, QStringList({"castContent BV1Tm4y1K7Pb #1 of 3 from 123 s: 汪汪队立大功 救援三部曲"}));
        QVERIFY(f.cast.covers.first().contains(SimVideos::multiPart));
        QCOMPARE(f.page->current(), 1);

        // Another episode goes to the TV too, from its own saved position.
        f.page->_tapEpisode(2);
        QTRY_COMPARE(f.cast.sent.size(), 2);
        QCOMPARE(f.cast.sent.last(), "castContent BV1Tm4y1K7Pb #2 of 3 from 7 s: 汪汪队立大功 救援三部曲");

        // Nothing plays here, so nothing is recorded here.
        f.engine->dur = seconds(664);
        // If the page took the idle engine for its player, it would record 30000 after the period.
        // The stored 123456 has to survive that and the closing of the page.
        f.engine->pos = seconds(30);
        f.clock.advance(seconds(5));
        QTest::qWait(20);
        QVERIFY(f.engine->opens.isEmpty());
        f.page.reset();
        QCOMPARE(f.history->find(SimVideos::multiPart)->positionMs(), qint64(123456));
    }

    // The 5 s rule for stored positions applies to the TV's stop position too: 42 s gives a start
    // of 42000, 5 s gives none.
    void pageFollowsTheTvAndResumesWhereItStopped_data()
    {
        QTest::addColumn<int>("stopSec");
        QTest::addColumn<std::optional<milliseconds>>("start");

        QTest::newRow("stopped at 42 s") << 42 << std::optional(milliseconds(42000));
        QTest::newRow("stopped within 5 s: from the beginning") << 5 << std::optional<milliseconds>();
    }

    void pageFollowsTheTvAndResumesWhereItStopped()
    {
        QFETCH(int, stopSec);
        QFETCH(std::optional<milliseconds>, start);
        PageFixture f;
        f.store(watchedPart(part3, 60000));
        // The TV is already on this video, so the page joins it and sends no content.
        f.cast.show(SimVideos::multiPart, 0);

        f.open(SimVideos::multiPart);
        QVERIFY(f.page->castingHere());
        QCOMPARE(f.page->current(), 0); // the TV's episode, not the one in the history

        f.cast.show(SimVideos::multiPart, 1);
        QCOMPARE(f.page->current(), 1);
        f.page->_tapEpisode(2);
        // The TV has this video's episodes already, so the index is enough.
        QTRY_COMPARE(f.cast.sent, QStringList({"playIndex 2"}));

        // The fake only logs playIndex, so the test itself moves the TV to the chosen episode
        // before stopping it.
        f.cast.show(SimVideos::multiPart, 2);
        f.cast.stop(stopSec);
        QTRY_COMPARE(f.engine->opens.size(), 1);
        QCOMPARE(f.openedCid(), QString::number(part3));
        // The start comes from where the TV stopped, not from the 60000 in the history.
        QCOMPARE(f.engine->opens.first().start, start);
        QVERIFY(!f.engine->opens.first().paused);
        QVERIFY(!f.page->castingHere());

        // A closed page no longer listens.
        f.page.reset();
        f.cast.show(SimVideos::multiPart, 0);
        f.cast.stop(30);
    }

    // The lock page ends the cast: the episode comes back at the TV's place
    // but stays paused behind the lock, whichever rule locked.
    void castEndedByALockComesBackPaused_data()
    {
        QTest::addColumn<int>("restAfterMin");
        QTest::addColumn<int>("dailyLimitMin");

        QTest::newRow("rest break") << 1 << 0;
        QTest::newRow("daily limit") << 0 << 1;
    }
    void castEndedByALockComesBackPaused()
    {
        QFETCH(int, restAfterMin);
        QFETCH(int, dailyLimitMin);
        QTemporaryDir prefs;
        // Set before the settings are made, so the limits below are written to a temporary folder.
        Preferences::useFolder(prefs.path());
        AppSettings settings;
        settings.setRestAfterMin(restAfterMin);
        settings.setDailyLimitMin(dailyLimitMin);
        KidLock kidLock(nullptr);
        ScreenTime screenTime(settings, kidLock);
        // Declared after screenTime, so the page that uses it is destroyed first.
        PageFixture f;
        screenTime.setCastPlaying(true);
        // The lock calls this to end the cast. The TV then reports 42 s, which must become the
        // start of the reopened episode.
        screenTime.setCastStop([&f] { f.cast.stop(42); });
        f.cast.show(SimVideos::multiPart, 1);
        f.open(SimVideos::multiPart, &screenTime);
        QVERIFY(f.page->_castingHere());

        QDateTime now(QDate(2026, 3, 7), QTime(10, 0));
        // Sixty ticks one second apart use up a limit of one minute, by either rule.
        for (int second = 0; second < 60; ++second)
            screenTime.tick(now.addSecs(second));
        QVERIFY(screenTime.lockKind());

        QTRY_COMPARE(f.engine->opens.size(), 1);
        QCOMPARE(f.openedCid(), QString::number(part2));
        QCOMPARE(f.engine->opens.first().start, std::optional(milliseconds(42000)));
        // The paused state is part of the open call, so the episode does not begin to play behind
        // the lock before a separate pause could reach it.
        QVERIFY(f.engine->opens.first().paused);
    }

    void castOfAnotherVideoLeavesThePageAlone()
    {
        PageFixture f;
        f.open(SimVideos::multiPart);
        QSignalSpy castChanged(f.page.get(), &PlayerController::castChanged);

        f.cast.show(SimVideos::singlePart, 0);
        QVERIFY(f.page->castConnected());
        QVERIFY(!f.page->castingHere());
        // The 300 s belong to the other video, so they must neither move nor reopen the episode
        // here.
        f.cast.stop(300);

        QTest::qWait(20);
        // Connecting and stopping are still reported once each, because the page shows whether a
        // TV is connected whatever video it plays.
        QCOMPARE(castChanged.size(), 2);
        QCOMPARE(f.engine->opens.size(), 1);
        QCOMPARE(f.page->current(), 0);
    }

    // The engine is made when the page starts, so that a failure to make it
    // reaches the error face instead of leaving QML's construction of the
    // page by an exception.
    void engineThatCannotStartIsThePageError()
    {
        PageFixture f;
        int made = 0;
        // This constructor takes a function that makes the engine, not a finished engine. It is
        // called in start, so the count is still 0 after setBvid.
        PlayerController page(
            [&made]() -> std::unique_ptr<PlayerEngine> {
                ++made;
                throw AppError(QStringLiteral("无法创建播放器"));
            },
            *f.client, *f.history, nullptr, f.screens, &f.cast);
        QSignalSpy errorChanged(&page, &PlayerController::errorChanged);
        page.setBvid(SimVideos::singlePart);
        QCOMPARE(made, 0);

        page.start();
        QCOMPARE(made, 1);
        QCOMPARE(page.error(), QStringLiteral("Exception: 无法创建播放器"));
        QCOMPARE(errorChanged.size(), 1);
        QVERIFY(!page.engineObject());
        QVERIFY(!page.playing());
        page.togglePause(); // the controls stay harmless
        page.seekTo(10);
        page.setVolume(50);
        page.start(); // and the page does not try again
        QCOMPARE(made, 1);
        QCOMPARE(ScreenAwake::count(), 0);
        // Time for a request to go out: without an engine, start must end before it asks for the
        // video's details.
        QTest::qWait(20);
        QVERIFY(f.sim.requestsTo("/x/web-interface/view").isEmpty());
    }

    void tvFailureShowsItsText()
    {
        PageFixture f;
        f.cast.fails = true;
        // With the TV on another video, the opening page sends its content, and that is the
        // command that fails.
        f.cast.show(SimVideos::singlePart, 0);
        f.open(SimVideos::multiPart);
        QTRY_COMPARE(f.page->error(), "Exception: 电视没有响应");
    }

    // The control bar's time text follows the engine's reports.
    void timeTextFollowsTheEngine()
    {
        PageFixture f;
        f.open(SimVideos::multiPart);
        QSignalSpy texts(f.page.get(), &PlayerController::timeTextChanged);
        // 3725 s are 1 h, 2 min and 5 s, shown as 1:02:05. The position of 65900 ms is cut to 65 s
        // and shown as 01:05, without an hour part.
        f.engine->dur = seconds(3725);
        // The fake's fields are plain values, so the test must emit each change itself; each
        // report gives one new time text.
        emit f.engine->durationChanged();
        f.engine->pos = milliseconds(65900);
        emit f.engine->positionChanged();
        QCOMPARE(texts.size(), 2);
        QCOMPARE(f.page->timeText(), QStringLiteral("01:05 / 1:02:05"));
    }

    // Zeros at the end are dropped, along with the point if nothing follows it. The results are
    // the texts that the rate sheet lists, there with a tick on the current one.
    void rateLabel_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("label");
        QTest::newRow("0.75") << 0.75 << "0.75x";
        QTest::newRow("1.0") << 1.0 << "1x";
        QTest::newRow("1.25") << 1.25 << "1.25x";
        QTest::newRow("1.5") << 1.5 << "1.5x";
        QTest::newRow("2.0") << 2.0 << "2x";
    }

    void rateLabel()
    {
        QFETCH(double, rate);
        QFETCH(QString, label);
        QCOMPARE(PlayerController::_rateLabel(rate), label);
    }
};

QTEST_GUILESS_MAIN(TestPlayerController)
#include "tst_playercontroller.moc"
