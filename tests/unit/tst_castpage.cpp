#include "CastFixture.h"
#include "RecordingScreens.h"
#include "ui/CastPageController.h"

// The remote page's own rules over a real session and a simulated TV.
class TestCastPage : public QObject
{
    Q_OBJECT

private slots:
    void enablesWhatTheSessionAllows_data()
    {
        QTest::addColumn<int>("episodes");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("canPickEpisode");
        QTest::addColumn<bool>("hasPrevious");
        QTest::addColumn<bool>("hasNext");

        QTest::newRow("one episode") << 1 << 0 << false << false << false;
        QTest::newRow("the first of three") << 3 << 0 << true << false << true;
        QTest::newRow("the middle of three") << 3 << 1 << true << true << true;
        QTest::newRow("the last of three") << 3 << 2 << true << true << false;
    }
    void enablesWhatTheSessionAllows()
    {
        QFETCH(int, episodes);
        QFETCH(int, index);
        QFETCH(bool, canPickEpisode);
        QFETCH(bool, hasPrevious);
        QFETCH(bool, hasNext);
        CastFixture f;
        RecordingScreens screens;
        CastPageController page(f.session, screens);
        const CastRequest request{
            .episodes = f.episodes.mid(0, episodes), .index = index, .bvid = f.bvid, .title = "t"};
        QVERIFY(f.run(f.session.start(f.rendererA, request))->done);
        QCOMPARE(page.canPickEpisode(), canPickEpisode);
        QCOMPARE(page.hasPrevious(), hasPrevious);
        QCOMPARE(page.hasNext(), hasNext);

        // Before the TV has told its duration, nothing can be sought.
        QVERIFY(!page.canSeek());
        QCOMPARE(page.fraction(), 0.0);
        QCOMPARE(page.positionText(), QStringLiteral("0:00"));
        QCOMPARE(page.durationText(), QStringLiteral("0:00"));
        page.tapBar(100, 100);
        page.startDrag(50, 100);
        QVERIFY(!page.dragging());
        f.pass(4);
        QVERIFY(page.canSeek());
        QCOMPARE(page.durationText(), QStringLiteral("10:00"));
        QCOMPARE(f.tvA.requestsFor("Seek").size(), 0);
    }

    // The knob follows the pointer and the time shows where it is; the TV
    // is sought once, when the drag ends.
    void aDragSeeksOnceWhenItEnds()
    {
        CastFixture f;
        RecordingScreens screens;
        CastPageController page(f.session, screens);
        QVERIFY(f.start(0, 0)->done);
        f.pass(4);
        page.startDrag(250, 1000);
        QVERIFY(page.dragging());
        QCOMPARE(page.positionText(), QStringLiteral("2:30"));
        page.moveDrag(750, 1000);
        page.moveDrag(1200, 1000); // past the end of the bar
        QCOMPARE(page.shownPosition(), 600);
        QCOMPARE(page.fraction(), 1.0);
        page.moveDrag(500, 1000);
        f.settle();
        QCOMPARE(f.tvA.requestsFor("Seek").size(), 0);

        page.endDrag();
        f.settle();
        QVERIFY(!page.dragging());
        QCOMPARE(f.tvA.requestsFor("Seek").size(), 1);
        QVERIFY(f.tvA.requestsFor("Seek").first().body.contains("<Target>00:05:00</Target>"));
        QCOMPARE(page.positionText(), QStringLiteral("5:00"));

        page.tapBar(1000, 1000); // the far right end is the duration
        f.settle();
        QVERIFY(f.tvA.requestsFor("Seek").last().body.contains("<Target>00:10:00</Target>"));
    }

    // The skip buttons and the bar's screen-reader steps move the TV by the
    // skip from where it plays, within the episode; before the TV has told its
    // duration they do nothing.
    void skipsMoveTheTvFromItsPlace_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("target");

        QTest::newRow("forward from 5:00") << 300 << true << "00:05:10";
        QTest::newRow("back from 5:00") << 300 << false << "00:04:50";
        QTest::newRow("back near the start") << 4 << false << "00:00:00";
        QTest::newRow("forward near the end") << 595 << true << "00:10:00";
    }
    void skipsMoveTheTvFromItsPlace()
    {
        QFETCH(int, from);
        QFETCH(bool, forward);
        QFETCH(QString, target);
        CastFixture f;
        RecordingScreens screens;
        CastPageController page(f.session, screens);
        QVERIFY(f.start(0, 0)->done);
        const auto skip = [&] { forward ? page.skipForward() : page.skipBack(); };
        skip();
        f.settle();
        QCOMPARE(f.tvA.requestsFor("Seek").size(), 0);

        f.pass(4);
        QVERIFY(f.run(f.session.seekTo(from))->done);
        const qsizetype seeks = f.tvA.requestsFor("Seek").size();
        skip();
        f.settle();
        QCOMPARE(f.tvA.requestsFor("Seek").size(), seeks + 1);
        const QByteArray sent = f.tvA.requestsFor("Seek").last().body;
        QVERIFY2(sent.contains(("<Target>" + target + "</Target>").toUtf8()), sent.constData());
    }

    // A second press within the two seconds keeps the note two seconds more.
    void aVolumeNoteStaysTwoSecondsAfterTheLastPress()
    {
        CastFixture f;
        RecordingScreens screens;
        CastPageController page(f.session, screens);
        QVERIFY(f.start(0, 0)->done);
        page.volumeUp();
        QCOMPARE(page.note(), QStringLiteral("电视音量 +"));
        f.clock.advance(1500ms);
        page.volumeUp();
        f.clock.advance(1000ms);
        QTest::qWait(0);
        QCOMPARE(page.note(), QStringLiteral("电视音量 +"));
        f.clock.advance(1100ms);
        QTRY_COMPARE(page.note(), QString());
        f.settle();
        QCOMPARE(f.tvA.requestsFor("SetVolume").size(), 2);

        page.volumeDown();
        QCOMPARE(page.note(), QStringLiteral("电视音量 −"));
    }

    // The quality sheet marks the quality in force; a choice sends the TV the
    // episode at that quality, and the sheet marks it the next time.
    void theQualitySheetMarksTheQualityInForce()
    {
        CastFixture f;
        RecordingScreens screens;
        CastPageController page(f.session, screens);
        QVERIFY(f.start(0, 0)->done);

        page.pickQuality();
        QCOMPARE(screens.log, QStringList({"choose 清晰度"}));
        QCOMPARE(screens.sheets.last().actions, QStringList({"1080P ✓", "720P", "480P", "360P"}));
        QCOMPARE(screens.sheets.last().defaultIndex, 0);
        QVERIFY(screens.answer(2));
        f.settle();
        QCOMPARE(f.session.quality(), 32);
        QCOMPARE(f.tvA.currentUri(), test::await(f.client->castUrl(f.bvid, 20001, 32)));

        page.pickQuality();
        QCOMPARE(screens.sheets.last().actions, QStringList({"1080P", "720P", "480P ✓", "360P"}));
        QCOMPARE(screens.sheets.last().defaultIndex, 2);
    }
};

QTEST_GUILESS_MAIN(TestCastPage)
#include "tst_castpage.moc"
