/*
 * Drives a cast session against simulated TVs A and B under a clock the tests move, and checks
 * both ends: what the session reports and which requests the TV received. A test builds a
 * CastFixture, starts a cast, lets seconds go by with pass(), then compares position, index and
 * request counts. A TV's quirks are set just before the step that should meet them, since an
 * earlier setting would upset the setup. Many tables carry whole operations as functions, so a row
 * supplies the action and the shared body does the checking. Readings come every 4 seconds, and
 * most of the numbers in the tables follow from that.
 */
#include "CastFixture.h"
#include "cast/CastLogging.h"
#include "base/Redaction.h"
#include "cast/CastTime.h"
#include "playback/ScreenAwake.h"

#include <functional>

namespace {

// Collects the lines of the cast log while it lives.
class CastLog
{
public:
    // The handler must be a plain function pointer, so the lambda can capture nothing and reaches
    // the list through the static lines().
    CastLog()
    {
        // The list outlives each CastLog, so without this the lines of an earlier row would be
        // counted in the next one.
        lines().clear();
        // The handler serves the whole process: while this object lives, messages of other
        // categories are dropped, not passed on.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &message) {
            // The category may be null, so that is tested first. The view compares the text of the
            // names, not their pointers.
            if (context.category && QByteArrayView(context.category) == lcCast().categoryName())
                lines().append(message);
        });
    }
    // Puts back the handler found at construction, so nested logs would have to end in reverse
    // order.
    ~CastLog() { qInstallMessageHandler(m_previous); }
    // A copy would put the old handler back when it died, while the first object still expected to
    // collect.
    CastLog(const CastLog &) = delete;
    CastLog &operator=(const CastLog &) = delete;

    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    QtMessageHandler m_previous;
};

} // namespace

// Qt Test runs every private slot as a test, and one with a _data twin once for each row. Each run
// that casts has a fixture of its own, but ScreenAwake::count() is shared by them all, so a
// session that failed to release its hold would upset later tests.
class TestCastSession : public QObject
{
    Q_OBJECT

private slots:
    void startsTheEpisodeAndBringsTheTvToTheStart()
    {
        CastFixture f;
        f.tvA.setMediaSeconds(600);
        const auto started = f.start(1, 100);
        QVERIFY(!started->done); // waits for the TV to show the new media
        // The expected address comes from the same client, for cid 20002, the episode at index 1,
        // at quality 80.
        QCOMPARE(f.tvA.currentUri(), test::await(f.client->castUrl(f.bvid, 20002, 80)));
        QCOMPARE(f.session.position(), 100); // the target is shown at once
        // The screen is held awake from the push on, before the start is done, and is let go by
        // the stop below.
        QCOMPARE(ScreenAwake::count(), 1);

        f.pass(3);
        QVERIFY(started->done);
        QCOMPARE(started->error, QString());
        // Only the first two actions have a fixed place; readings and the seek come after them.
        QCOMPARE(CastFixture::actions(f.tvA).mid(0, 2), QStringList({"SetAVTransportURI", "Play"}));
        QCOMPARE(f.tvA.requestsFor("Seek").size(), 1);
        // 100 seconds is 1 minute 40.
        QVERIFY(f.tvA.requestsFor("Seek").first().body.contains("<Target>00:01:40</Target>"));
        QVERIFY(f.session.connected());
        QCOMPARE(f.session.index(), 1);
        QCOMPARE(f.session.duration(), 600);
        // The TV may have played on since the seek, so 100 is only the lower bound.
        QVERIFY(f.session.position() >= 100);
        QVERIFY(f.session.playing());

        // Between readings the position counts on here; every 4th second the TV is read.
        const int readings = f.tvA.requestsFor("GetPositionInfo").size();
        // Eight seconds hold two readings, at 4 and 8. The last one falls on the final second,
        // which is why the session can then be compared with the TV exactly.
        const int before = f.session.position();
        f.pass(8);
        QCOMPARE(f.tvA.requestsFor("GetPositionInfo").size(), readings + 2);
        QVERIFY(qAbs(f.session.position() - (before + 8)) <= 1);
        QCOMPARE(f.session.position(), f.tvA.position());

        test::await(f.session.stop());
        QVERIFY(!f.session.connected());
        QVERIFY(!f.session.playing());
        // The stop keeps the place reached, so it can still be asked for once the session is no
        // longer connected.
        QCOMPARE(f.session.lastStopPosition(), before + 8);
        QCOMPARE(f.tvA.transportState(), QStringLiteral("STOPPED"));
        QCOMPARE(ScreenAwake::count(), 0);
        // Stopped means no more readings.
        const int afterStop = f.tvA.requests().size();
        // Long enough for two readings, had the timer gone on.
        f.pass(8);
        QCOMPARE(f.tvA.requests().size(), afterStop);
    }

    // Each row gives the seconds at which a Seek goes out and the place where the start ends. A
    // stale reading still describes the media played before.
    void seeksOnlyWhenTheTvShowsTheNewMedia_data()
    {
        QTest::addColumn<int>("startSec");
        QTest::addColumn<bool>("ignoresSeeks");
        QTest::addColumn<int>("staleReadings");
        QTest::addColumn<QList<int>>("seekAttempts"); // seconds after the start at which a Seek went out
        QTest::addColumn<int>("shown");               // position once the start is done

        // At 5 seconds the start is done without any seek and the episode simply plays from 0.
        QTest::newRow("five seconds or less: no seek") << 5 << false << 0 << QList<int>{} << 0;
        // The first reading shows the new media, so the seek goes out at second 1. The TV has
        // played one second beyond the 100 when the start is done.
        QTest::newRow("the TV goes there") << 100 << false << 0 << QList<int>{1} << 101;
        // The readings at seconds 1 and 2 still show the old media, so the seek has to wait for
        // the one at second 3.
        QTest::newRow("old media reported: wait for the new one")
            << 100 << false << 2 << QList<int>{3} << 101;
        // After the third attempt the session gives up and takes the TV's own place, 20 seconds
        // from the beginning, instead of the 100 asked for. The start still counts as done.
        QTest::newRow("a TV that ignores seeks: three, three seconds apart")
            << 100 << true << 0 << QList<int>{1, 4, 7} << 20;
    }
    void seeksOnlyWhenTheTvShowsTheNewMedia()
    {
        QFETCH(int, startSec);
        QFETCH(bool, ignoresSeeks);
        QFETCH(int, staleReadings);
        QFETCH(QList<int>, seekAttempts);
        QFETCH(int, shown);
        CastFixture f;
        f.tvA.setMediaSeconds(600);
        // A first media, so that a stale reading has something old to show.
        test::await(f.rendererA->setTransportUri("http://127.0.0.1:9/old.mp4", "old"));
        test::await(f.rendererA->play());
        // Takes the old media to 200 seconds, a place quite unlike the new media's, which begins
        // at 0.
        f.clock.advance(200s);
        f.tvA.quirks.ignoresSeeks = ignoresSeeks;
        f.tvA.quirks.staleReadings = staleReadings;
        f.tvA.clearRequests();

        const auto started = f.start(0, startSec);
        QList<int> seeksAt;
        // Passing one second at a time pins each seek to its second. The bound ends the loop if
        // the start never finishes; 21 leaves room for the slowest row.
        for (int second = 1; second <= 21 && !started->done; ++second) {
            const qsizetype seeks = f.tvA.requestsFor("Seek").size();
            f.pass(1);
            if (f.tvA.requestsFor("Seek").size() > seeks)
                seeksAt.append(second);
        }
        QVERIFY(started->done);
        QCOMPARE(seeksAt, seekAttempts);
        QCOMPARE(f.session.position(), shown);
    }

    // The end of an episode, as the readings show it, moves the TV on once.
    void movesOnAtTheEndOfAnEpisode_data()
    {
        // Each row plays the TV to an end in its own way. The fixture has three episodes, so index
        // 2 is the last.
        QTest::addColumn<std::function<void(CastFixture &)>>("toTheEnd");
        QTest::addColumn<int>("index");

        // The one reading in these 4 seconds finds 599 of 600, inside the last three seconds.
        QTest::newRow("three seconds before the end") << std::function<void(CastFixture &)>([](CastFixture &f) {
            test::await(f.session.seekTo(595));
            f.pass(4);
        }) << 1;
        QTest::newRow("near the end, then the TV back at its start")
            << std::function<void(CastFixture &)>([](CastFixture &f) {
                   // The reading after 4 seconds finds 589: near the end, but too early to move on
                   // by itself.
                   test::await(f.session.seekTo(585));
                   f.pass(7);
                   QCOMPARE(f.session.index(), 0);
                   // Sent to the TV directly, so the session learns of the jump only from its next
                   // reading. That comes one second later, the eighth since the seek, and finds
                   // the TV back at about 1.
                   test::await(f.rendererA->seek("00:00:00"));
                   f.pass(1);
               })
            << 1;
        QTest::newRow("no media, twice, after half a minute")
            << std::function<void(CastFixture &)>([](CastFixture &f) {
                   f.tvA.quirks.noMediaAfterEnd = true;
                   // Gets past the first half minute, in which missing media does not count as an
                   // end. 40 is a multiple of 4, so each pass(4) below holds exactly one reading.
                   f.pass(40);
                   test::await(f.rendererA->seek("00:09:59"));
                   f.pass(4);
                   QCOMPARE(f.session.index(), 0); // one such reading is not enough
                   f.pass(4);
               })
            << 1;
        QTest::newRow("the last episode just ends") << std::function<void(CastFixture &)>([](CastFixture &f) {
            // This push is the second one, so the count of two in the shared body holds for this
            // row as well, although nothing follows the last episode.
            test::await(f.session.playIndex(2)); // from 0 s: no seek to wait for
            test::await(f.session.seekTo(598));
            f.pass(8);
        }) << 2;
    }
    void movesOnAtTheEndOfAnEpisode()
    {
        QFETCH(std::function<void(CastFixture &)>, toTheEnd);
        QFETCH(int, index);
        CastFixture f;
        f.tvA.setMediaSeconds(600);
        QVERIFY(f.start(0, 0)->done);
        // A failed QCOMPARE inside the function leaves only that function; the checks below still
        // run.
        toTheEnd(f);
        f.pass(8); // later readings do not move on again
        QCOMPARE(f.session.index(), index);
        QVERIFY(f.session.connected());
        // One push for the start and one for the single move.
        QCOMPARE(f.tvA.requestsFor("SetAVTransportURI").size(), 2);
    }

    // A slow TV answers a reading after the next episode was pushed: that
    // late answer, about the episode's end, must not push yet another one.
    void aLateReadingDoesNotMoveOnTwice()
    {
        CastFixture f;
        f.tvA.setMediaSeconds(600);
        QVERIFY(f.start(0, 0)->done);
        test::await(f.session.seekTo(580));
        // Longer than the 4 seconds between readings, so an answer can arrive when the session has
        // already gone on.
        f.tvA.quirks.answerDelay = 6s;
        // A reading near the end, then the failed readings of a TV that
        // answers late: near the end, a failure moves on.
        f.pass(30);
        f.tvA.quirks.answerDelay = 0s;
        // Half a minute is far too short for the new episode to reach its own end, so a third push
        // could only come from a late answer.
        f.pass(30);
        QCOMPARE(f.tvA.requestsFor("SetAVTransportURI").size(), 2);
        QCOMPARE(f.session.index(), 1);
    }

    void aFailedStartLeavesTheSessionAsItWas()
    {
        CastFixture f;
        f.tvA.quirks.failing = {"Play"};
        // The TV accepts the address but refuses to play, so the start fails halfway, with the
        // media already set.
        auto started = f.start(0, 0);
        QVERIFY(started->done);
        QVERIFY(started->error.contains("500"));
        QVERIFY(!f.session.connected());
        QCOMPARE(ScreenAwake::count(), 0);

        // Casting to B, a failing start on A keeps B, its video and its readings.
        QVERIFY(f.start(1, 0, f.rendererB)->done);
        // Differs from the running cast in bvid and in the number of episodes, one instead of
        // three, so anything the failed start left behind would show below.
        const CastRequest other{.episodes = {f.episodes.first()}, .bvid = "BVother", .title = "other"};
        started = f.run(f.session.start(f.rendererA, other));
        QVERIFY(!started->error.isEmpty());
        QCOMPARE(f.session.device(), f.rendererB);
        QCOMPARE(f.session.bvid(), f.bvid);
        QCOMPARE(f.session.episodes().size(), 3);
        // Still one hold: the failed start neither added its own nor released that of B.
        QCOMPARE(ScreenAwake::count(), 1);
        const qsizetype readings = f.tvB.requestsFor("GetPositionInfo").size();
        f.pass(4);
        // One reading in 4 seconds shows that B's timer still runs, and that there is only one.
        QCOMPARE(f.tvB.requestsFor("GetPositionInfo").size(), readings + 1);
    }

    void switchesToAnotherTvAtTheSamePosition()
    {
        CastFixture f;
        f.tvA.setMediaSeconds(600);
        f.tvB.setMediaSeconds(600);
        QVERIFY(f.start(1, 0)->done);
        test::await(f.session.seekTo(60));
        f.pass(4);
        const int at = f.session.position();
        // 60 sought, plus 4 seconds of play up to the reading.
        QCOMPARE(at, 64);

        const auto switched = f.run(f.session.switchDevice(f.rendererB));
        f.pass(3);
        QVERIFY(switched->done);
        QCOMPARE(f.session.device(), f.rendererB);
        QCOMPARE(f.session.index(), 1);
        QVERIFY(f.tvB.requestsFor("Seek").first().body.contains(CastTime::text(at).toUtf8()));
        // B may have played for up to the three seconds passed since the switch.
        QVERIFY(qAbs(f.tvB.position() - at) <= 3);
        QCOMPARE(f.tvA.transportState(), QStringLiteral("STOPPED"));

        // A TV that refuses: back to the one that plays, which goes on.
        f.tvA.quirks.failing = {"SetAVTransportURI"};
        // A refuses the first step, so the switch fails before A has anything new to play.
        const auto refused = f.run(f.session.switchDevice(f.rendererA));
        QVERIFY(!refused->error.isEmpty());
        QCOMPARE(f.session.device(), f.rendererB);
        QCOMPARE(f.tvB.transportState(), QStringLiteral("PLAYING"));
    }

    // Every row begins at 4 seconds, playing. Awaiting the operation must not throw even if the TV
    // refuses; the row says what the session shows afterwards.
    void remoteControlNeverFails_data()
    {
        QTest::addColumn<std::function<QCoro::Task<>(CastSession &)>>("operation");
        QTest::addColumn<int>("volume");      // of the TV before
        QTest::addColumn<QString>("failing"); // the action the TV refuses, if any
        QTest::addColumn<QByteArray>("sent");  // in the body of the last request
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("paused");
        using Op = std::function<QCoro::Task<>(CastSession &)>;

        // 4 - 10 is -6, held at 0.
        QTest::newRow("seek back past the start") << Op([](CastSession &s) { return s.seekBy(-10); }) << 50 << QString()
                                                  << QByteArray("<Target>00:00:00</Target>") << 0 << false;
        // Held at the duration, 600 seconds or 10 minutes.
        QTest::newRow("seek past the end") << Op([](CastSession &s) { return s.seekTo(9999); }) << 50 << QString()
                                           << QByteArray("<Target>00:10:00</Target>") << 600 << false;
        // The session moves to 4 + 10 = 14 although the TV stays where it was. Only the action's
        // name is looked for in the body.
        QTest::newRow("a refused seek still moves here") << Op([](CastSession &s) { return s.seekBy(10); })
                                                         << 50 << "Seek" << QByteArray("Seek") << 14 << false;
        // 98 + 5 would be 103, held at 100. The position stays at 4.
        QTest::newRow("volume up to the top") << Op([](CastSession &s) { return s.changeTvVolume(5); })
                                              << 98 << QString() << QByteArray("<DesiredVolume>100</DesiredVolume>") << 4
                                              << false;
        // 3 - 5 would be -2, held at 0.
        QTest::newRow("volume down to zero") << Op([](CastSession &s) { return s.changeTvVolume(-5); })
                                             << 3 << QString() << QByteArray("<DesiredVolume>0</DesiredVolume>") << 4
                                             << false;
        QTest::newRow("pause") << Op([](CastSession &s) { return s.pause(); }) << 50 << QString()
                               << QByteArray("Pause") << 4 << true;
        // Unlike a seek, a pause is shown only once the TV has accepted it.
        QTest::newRow("a refused pause is not a pause") << Op([](CastSession &s) { return s.pause(); }) << 50
                                                        << "Pause"
                                                        << QByteArray("Pause") << 4 << false;
    }
    void remoteControlNeverFails()
    {
        QFETCH(std::function<QCoro::Task<>(CastSession &)>, operation);
        QFETCH(int, volume);
        QFETCH(QString, failing);
        QFETCH(QByteArray, sent);
        QFETCH(int, position);
        QFETCH(bool, paused);
        CastFixture f;
        f.tvA.setMediaSeconds(600);
        QVERIFY(f.start(0, 0)->done);
        f.pass(4);
        QCOMPARE(f.session.position(), 4);
        // Set on the TV itself, so the session has to ask for the volume before it can change it.
        f.tvA.setVolume(volume);
        if (!failing.isEmpty())
            f.tvA.quirks.failing = {failing};

        test::await(operation(f.session));
        // No second is passed after the operation, so no reading can follow it and the last
        // request is the operation's own.
        QVERIFY(f.tvA.requests().last().body.contains(sent));
        QCOMPARE(f.session.position(), position);
        QCOMPARE(f.session.paused(), paused);
    }

    // While paused the position stands and no end rule fires; the TV moving
    // on by itself (its own remote) ends the pause here.
    void aPauseHoldsUntilTheTvMovesOn()
    {
        CastFixture f;
        f.tvA.setMediaSeconds(600);
        QVERIFY(f.start(0, 0)->done);
        test::await(f.session.seekTo(590));
        test::await(f.session.pause());
        // Playing on, the TV would reach 598 and the session would move to the next episode.
        f.pass(8);
        QCOMPARE(f.session.position(), 590);
        QCOMPARE(f.session.index(), 0);
        QVERIFY(!f.session.playing());

        test::await(f.rendererA->play());
        // The reading finds about 594, enough to end the pause but still short of the last three
        // seconds.
        f.pass(4);
        QVERIFY(!f.session.paused());
        QVERIFY(f.session.position() > 590);
    }

    void recordsTheHistoryWhileTheTvPlays_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<qint64>("positionMs");

        // 200 sought plus 4 seconds of play is 204 seconds, kept in milliseconds.
        QTest::newRow("well into the episode") << 200 << qint64(204000);
        // The reading finds 591, nine seconds before the end, and 0 is kept, so the episode begins
        // afresh next time.
        QTest::newRow("the last seconds count as finished") << 587 << qint64(0);
    }
    void recordsTheHistoryWhileTheTvPlays()
    {
        QFETCH(int, at);
        QFETCH(qint64, positionMs);
        CastFixture f;
        f.tvA.setMediaSeconds(600);
        QVERIFY(f.start(1, 0)->done);
        // Goes past the session, so the place in the history can only come from a reading.
        test::await(f.rendererA->seek(CastTime::text(at)));
        f.pass(4); // up to the first reading
        const std::optional<HistoryEntry> entry = f.history.find(f.bvid);
        QVERIFY(entry);
        QCOMPARE(entry->epBvid(), f.bvid);
        QCOMPARE(entry->cid(), 20002);
        QCOMPARE(entry->epTitle(), QStringLiteral("第2集"));
        QCOMPARE(entry->cover(), QStringLiteral("cover.png"));
        QCOMPARE(entry->positionMs(), positionMs);
        QCOMPARE(entry->durationMs(), 600000);
    }

    // The user sees none of these failures; the cast log says what failed and why.
    void droppedFailuresAreLogged_data()
    {
        QTest::addColumn<QString>("refused"); // the action the TV answers with a fault
        QTest::addColumn<std::function<void(CastFixture &)>>("operation");
        QTest::addColumn<QString>("logged");
        using Op = std::function<void(CastFixture &)>;

        QTest::newRow("seek") << "Seek" << Op([](CastFixture &f) { test::await(f.session.seekBy(10)); })
                              << "Seek failed";
        // A change of volume reads the present one first, so refusing GetVolume is enough to fail
        // it.
        QTest::newRow("volume") << "GetVolume" << Op([](CastFixture &f) { test::await(f.session.changeTvVolume(5)); })
                                << "Volume change failed";
        QTest::newRow("pause") << "Pause" << Op([](CastFixture &f) { test::await(f.session.pause()); })
                               << "Pause failed";
        QTest::newRow("resume") << "Play" << Op([](CastFixture &f) { test::await(f.session.resume()); })
                                << "Play to resume failed";
        QTest::newRow("stop") << "Stop" << Op([](CastFixture &f) { test::await(f.session.stop()); })
                              << "Stop failed";
        QTest::newRow("a reading") << "GetPositionInfo" << Op([](CastFixture &f) { f.pass(4); })
                                   << "Reading failed";
        // The reading at 599 makes the session move on, and the TV refuses the push.
        QTest::newRow("the next episode") << "SetAVTransportURI" << Op([](CastFixture &f) {
            test::await(f.session.seekTo(595));
            f.pass(4);
        }) << "Move to the next episode failed";
    }
    void droppedFailuresAreLogged()
    {
        QFETCH(QString, refused);
        QFETCH(std::function<void(CastFixture &)>, operation);
        QFETCH(QString, logged);
        CastFixture f;
        f.tvA.setMediaSeconds(600);
        QVERIFY(f.start(0, 0)->done);
        f.pass(4);
        // Set only now, because the start itself needs several of these actions.
        f.tvA.quirks.failing = {refused};

        // Created after the setup, so only lines logged by the operation are counted.
        CastLog log;
        operation(f);
        const QStringList lines = log.lines().filter(logged);
        // Exactly one line: a failure is neither passed over in silence nor told twice.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains("500"), qPrintable(lines.first())); // the TV's answer, as the error tells it
    }

    // What follows the question mark is replaced by an ellipsis up to the end of the address,
    // which a space, a quotation mark or a tag marks. In the first row the escaped ampersand
    // belongs to the query and goes with it.
    void logLeavesOutQueries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");

        QTest::newRow("a stream address quoted in a fault")
            << "http://192.168.1.5:49152/ctl answered 500: <errorDescription>cannot play "
               "https://upos-sz.example/v/1.m4s?deadline=1&amp;upsig=abc</errorDescription>"
            << "http://192.168.1.5:49152/ctl answered 500: <errorDescription>cannot play "
               "https://upos-sz.example/v/1.m4s?…</errorDescription>";
        QTest::newRow("an address without a query stays whole")
            << "http://127.0.0.1:8080/upnp/control: no answer in time"
            << "http://127.0.0.1:8080/upnp/control: no answer in time";
        // A fragment is cut like a query and also leaves a question mark, though the address had
        // none.
        QTest::newRow("every address, a fragment too")
            << "a http://h/p?token=1 b \"http://h/q#frag\" c" << "a http://h/p?… b \"http://h/q?…\" c";
        QTest::newRow("no address") << "B站接口错误 -404: 啥都木有" << "B站接口错误 -404: 啥都木有";
    }
    void logLeavesOutQueries()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        QCOMPARE(Redaction::withoutQueries(text), logged);
    }
};

// Runs on a core application without a window system. The moc file is included below because the
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestCastSession)
#include "tst_castsession.moc"
